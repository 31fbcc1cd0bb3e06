#!/usr/bin/env bash
# The Debian package as a distribution would take it: built with the distribution's compiler
# flags (no tests), checked by lintian (no errors), installed with dpkg -i, /usr/bin/prohlizec
# started on a virtual X server until it shows its first picture, exactly as the build tree's
# copy shows it, then removed and purged, leaving none of its files behind.
# Every MIME type the installed desktop entry lists opens in the installed program (formats.sh).
# Usage: deb.sh SOURCE_DIR WORK_DIR
# Installing needs root or password-less sudo (else the test is skipped). The package is never
# left installed, also when the test fails, and an installation the test did not make is never
# touched. Runs of this test on one machine take turns.
set -euo pipefail
src=$(cd "$1" && pwd)
work=$2
mkdir -p "$work"
work=$(cd "$work" && pwd)

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo -n true 2>/dev/null || { echo "SKIP: installing a package needs root or password-less sudo"; exit 77; }
  sudo=(sudo -n)
fi
installed() { dpkg-query -W -f='${Status}' prohlizec 2>/dev/null | grep -q 'ok installed\|config-files'; }

# One lock for the machine, whoever runs the test: opened for reading, so a lock file another
# user made serves as well.
lock=/tmp/prohlizec-package-test.lock
[[ -e $lock ]] || (umask 022 && : >"$lock")
exec 9<"$lock"
flock 9
installed && { echo "FAIL: a prohlizec package is installed already; this test leaves it alone (remove it with dpkg --purge prohlizec)" >&2; exit 1; }

ours=0
cleanup() {
  if ((ours)) && installed; then "${sudo[@]}" dpkg --purge prohlizec >/dev/null || true; fi
}
trap cleanup EXIT

# The distribution's flags, as its build tools hand them to CMake (build type None).
build=$work/build
flags=(
  -DCMAKE_BUILD_TYPE=None -DPROHLIZEC_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
)
generator=()
command -v ninja >/dev/null && [[ ! -f $build/CMakeCache.txt ]] && generator=(-G Ninja)
cmake -S "$src" -B "$build" "${generator[@]}" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/prohlizec_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/prohlizec_*.deb)
echo "package: $(basename "$deb"), $(dpkg-deb -f "$deb" Depends)"
# The image plugins the desktop entry's types need are recommended; Qt's SVG plugin is not.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *qt6-image-formats-plugins* ]] || { echo "FAIL: qt6-image-formats-plugins is not recommended: $recommends" >&2; exit 1; }
[[ "$(dpkg-deb -f "$deb" Depends) $recommends" != *svg* ]] || { echo "FAIL: the package asks for Qt's SVG plugin" >&2; exit 1; }

# lintian: errors fail the test; warnings and notes are listed.
rc=0
report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || rc=$?
grep -v 'root privileges' <<<"$report" || true
((rc == 0)) || { echo "FAIL: lintian reports errors" >&2; exit 1; }

ours=1
"${sudo[@]}" dpkg -i "$deb" >/dev/null
files=$(dpkg -L prohlizec)
[[ -x /usr/bin/prohlizec ]] || { echo "FAIL: no /usr/bin/prohlizec" >&2; exit 1; }
desktop-file-validate /usr/share/applications/prohlizec.desktop
# "Open with": the desktop's database (rebuilt by desktop-file-utils' trigger) offers us for images.
grep -q '^image/jpeg=.*prohlizec\.desktop' /usr/share/applications/mimeinfo.cache ||
  { echo "FAIL: the installed desktop entry is not offered for JPEG pictures" >&2; exit 1; }
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >/dev/null
# Every type it is offered for, it opens; SVG it is not offered for.
! grep -q '^image/svg+xml=.*prohlizec\.desktop' /usr/share/applications/mimeinfo.cache ||
  { echo "FAIL: the installed desktop entry is offered for SVG pictures" >&2; exit 1; }
E2E_OUT=$work/out bash "$src/tests/e2e/xvfb-run.sh" /usr/bin "$src/tests/package/formats.sh"

# The installed copy and the build tree's copy of the same program show the same first picture.
out=$work/out
rm -rf "$out" && mkdir -p "$out"
for copy in build:"$build/bin" installed:/usr/bin; do
  E2E_OUT=$out SHOT_NAME=${copy%%:*} bash "$src/tests/e2e/xvfb-run.sh" "${copy#*:}" "$src/tests/package/shown.sh"
done
diff_pixels=$(compare -metric AE "$out/build.png" "$out/installed.png" "$out/difference.png" 2>&1 || true)
[[ $diff_pixels == 0 ]] || {
  echo "FAIL: the installed program's window differs from the build tree's in $diff_pixels pixels (see $out)" >&2; exit 1; }

"${sudo[@]}" dpkg -r prohlizec >/dev/null
# Shared folders (/usr/share/icons/hicolor/...) stay; the package's own files and folders go.
left=()
while read -r path; do
  [[ -e $path ]] || continue
  if [[ ! -d $path || $path == */prohlizec || $path == */prohlizec/* ]]; then left+=("$path"); fi
done <<<"$files"
((${#left[@]} == 0)) || { echo "FAIL: left behind after removal: ${left[*]}" >&2; exit 1; }
# Nothing of it stays known to dpkg either (a package with configuration files would stay until
# purged).
if installed; then "${sudo[@]}" dpkg --purge prohlizec >/dev/null; fi
dpkg-query -W prohlizec >/dev/null 2>&1 && { echo "FAIL: dpkg still knows prohlizec after removal" >&2; exit 1; }
echo "package: installs, runs and uninstalls cleanly"
