#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the layout a distribution expects: the
# executable in bin/, albums and data/ in share/prohlizec/, every installed file listed in the
# install manifest, a valid desktop entry and AppStream metainfo, the icon at every theme size
# and as SVG; and that the installation runs from wherever its prefix is moved to.
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d /tmp/prohlizec-install.XXXXXX)
viewer=
cleanup() {
  [[ -n $viewer ]] && kill "$viewer" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$scratch/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

[[ -x $prefix/bin/prohlizec && ! -L $prefix/bin/prohlizec ]] || fail "no executable in bin/"
for f in Blondyny/Blondyna01.jpm Blondyny/Blondyna09.jpm Brunety/Bruneta01.jpm Brunety/Bruneta09.jpm \
         data/Puzz800.jpm data/np800.jpm data/vp800.jpm data/mp800.jpm data/op800.jpm data/kp800.jpm \
         data/Kav4.jpm data/Kav4STARTUP.jpm; do
  [[ -s $prefix/share/prohlizec/$f ]] || fail "missing share/prohlizec/$f"
done
# Under lib/ only the Wayland module, in the program's own folder; no shared library of its own.
modules=$(find "$prefix" -path '*/lib*' ! -type d)
[[ $modules == "$prefix"/lib*/prohlizec/prohlizec-wayland.so ]] || fail "under lib/, not just the Wayland module: $modules"
[[ -z $(find "$prefix" -name '*.so*' ! -path "$modules") ]] || fail "a shared library installed: $(find "$prefix" -name '*.so*')"

# Every installed file is in the manifest, and the manifest names nothing else.
diff <(find "$prefix" ! -type d | sort) <(sort "$build_dir/install_manifest.txt") ||
  fail "installed files and install_manifest.txt differ"

desktop=$prefix/share/applications/prohlizec.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Exec=prohlizec %F' "$desktop" || fail "the desktop entry does not start prohlizec from the PATH with its files"
for type in image/jpeg image/png image/webp image/gif image/bmp image/tiff; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "the desktop entry does not open $type"
done
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >/dev/null || { appstreamcli validate --no-net "$metainfo"; fail "appstreamcli rejects the metainfo"; }
grep -q '<launchable type="desktop-id">prohlizec.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the desktop entry"

icons=$prefix/share/icons/hicolor
for size in 16 32 48 64 128 256; do
  [[ $(identify -format '%wx%h' "$icons/${size}x$size/apps/prohlizec.png") == "${size}x$size" ]] ||
    fail "no ${size}x$size icon"
done
# The scalable icon, drawn by the renderer desktops use, looks like the 64 px one.
rsvg-convert -w 64 -h 64 "$icons/scalable/apps/prohlizec.svg" -o "$scratch/svg64.png" || fail "the SVG icon does not render"
difference=$(compare -metric RMSE "$scratch/svg64.png" "$icons/64x64/apps/prohlizec.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
awk -v d="$difference" 'BEGIN { exit !(d < 0.05) }' || fail "the SVG icon differs from the 64 px icon (RMSE $difference)"

# Moved elsewhere, the installation still finds its albums: the first picture is shown.
mv "$prefix" "$scratch/moved"
log=$scratch/run.log
XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=offscreen PROHLIZEC_E2E=1 "$scratch/moved/bin/prohlizec" >"$log" 2>&1 &
viewer=$!
for _ in $(seq 300); do
  grep -qx 'label 1/9' "$log" && grep -qx first-picture "$log" && break
  kill -0 "$viewer" 2>/dev/null || fail "the moved installation ended: $(cat "$log")"
  sleep 0.1
done
grep -qx 'label 1/9' "$log" && grep -qx first-picture "$log" || fail "the moved installation showed no picture: $(cat "$log")"
! grep -q '^box' "$log" || fail "the moved installation showed a message box: $(grep '^box' "$log")"
echo "install layout: ok"
