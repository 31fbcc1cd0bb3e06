#!/usr/bin/env bash
# The Debian package as a distribution would take it: built with the distribution's compiler
# flags (no tests), checked by lintian (no errors), installed, /usr/bin/prohlizec started on a
# virtual X server until it shows its first picture, exactly as the build tree's copy shows it,
# then removed, leaving none of its files behind and nothing dpkg still knows of.
# Every MIME type the installed desktop entry lists opens in the installed program (formats.sh).
# The README's way as well: after a build of the program alone (what scripts/run builds),
# `cmake --install` and `cpack -G DEB` work, and the package of BUILD_DIR (the README's build,
# with its flags) is as clean: no lintian error, no maintainer script, removed without a trace.
# Installing and removing wait for dpkg's lock while another process holds it.
# Usage: deb.sh SOURCE_DIR WORK_DIR BUILD_DIR
# Installing needs root or password-less sudo (else the test is skipped). The package is never
# left installed, also when the test fails, and an installation the test did not make is never
# touched. Runs of this test on one machine take turns.
set -euo pipefail
src=$(cd "$1" && pwd)
readme_build=$(cd "$3" && pwd)
work=$2
mkdir -p "$work"
work=$(cd "$work" && pwd)

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo -n true 2>/dev/null || { echo "SKIP: installing a package needs root or password-less sudo"; exit 77; }
  sudo=(sudo -n)
fi
installed() { dpkg-query -W -f='${Status}' prohlizec 2>/dev/null | grep -q 'ok installed\|config-files'; }
fail() { echo "FAIL: $*" >&2; exit 1; }
# Through apt-get, which waits for dpkg's lock (dpkg itself fails at once while a desktop's
# automatic update or another install holds it).
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=600)
quietly() { "$@" >/dev/null 2>"$work/apt.err" || { cat "$work/apt.err" >&2; return 1; }; }
install_deb() { quietly "${sudo[@]}" "${apt[@]}" --no-install-recommends install "$1"; }
remove_deb() { quietly "${sudo[@]}" "${apt[@]}" remove prohlizec; }

# One lock for the machine, whoever runs the test: opened for reading, so a lock file another
# user made serves as well.
lock=/tmp/prohlizec-package-test.lock
[[ -e $lock ]] || (umask 022 && : >"$lock")
exec 9<"$lock"
flock 9
installed && { echo "FAIL: a prohlizec package is installed already; this test leaves it alone (remove it with dpkg --purge prohlizec)" >&2; exit 1; }

ours=0
cleanup() {
  if ((ours)) && installed; then "${sudo[@]}" "${apt[@]}" purge prohlizec >/dev/null || true; fi
}
trap cleanup EXIT

# The distribution's flags, as its build tools hand them to CMake (build type None).
build=$work/build
flags=(
  -DCMAKE_BUILD_TYPE=None -DPROHLIZEC_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
  "-DCMAKE_MODULE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
)
generator=()
command -v ninja >/dev/null && [[ ! -f $build/CMakeCache.txt ]] && generator=(-G Ninja)
cmake -S "$src" -B "$build" "${generator[@]}" "${flags[@]}" >/dev/null
# The README's commands in its order, after building what scripts/run builds. The files an
# earlier run generated (media, icons, documents, desktop entry) go first, so that only that
# build can have made them.
rm -rf "$work/prefix"
if [[ -f $build/build.ninja ]]; then
  ninja -C "$build" -t clean -r CUSTOM_COMMAND >/dev/null
  # Without them an installation refuses before it copies anything.
  ! cmake --install "$build" --prefix "$work/prefix" >/dev/null 2>&1 || fail "cmake --install of an unbuilt tree succeeded"
  [[ -z $(find "$work/prefix" ! -type d 2>/dev/null) ]] || fail "a refused installation left files in its prefix"
fi
cmake --build "$build" -j "$(nproc)" --target prohlizec >/dev/null
cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install after a build of the program failed"
rm -f "$build"/prohlizec_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB after a build of the program failed"
deb=$(ls "$build"/prohlizec_*.deb)
rm -rf "$work/readme"
cpack -G DEB -B "$work/readme" --config "$readme_build/CPackConfig.cmake" >/dev/null
readme_deb=$(ls "$work/readme"/prohlizec_*.deb)
echo "package: $(basename "$deb"), $(dpkg-deb -f "$deb" Depends)"
# The image plugins the desktop entry's types need are recommended; Qt's SVG plugin is not.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *qt6-image-formats-plugins* ]] || { echo "FAIL: qt6-image-formats-plugins is not recommended: $recommends" >&2; exit 1; }
[[ "$(dpkg-deb -f "$deb" Depends) $recommends" != *svg* ]] || { echo "FAIL: the package asks for Qt's SVG plugin" >&2; exit 1; }

# Each package: lintian finds no error (its warnings and notes are listed), and it has no
# maintainer script (one would keep it known to dpkg after its removal, until purged).
for package in "$deb" "$readme_deb"; do
  rc=0
  report=$(lintian --fail-on error --tag-display-limit 0 "$package" 2>&1) || rc=$?
  grep -v 'root privileges' <<<"$report" || true
  ((rc == 0)) || fail "lintian reports errors in $package"
  scripts=$(dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -E 'preinst|postinst|prerm|postrm' || true)
  [[ -z $scripts ]] || fail "$package has maintainer scripts: $scripts"
done

# Removed, nothing of a package stays: neither a file or folder of its own (shared folders such
# as /usr/share/icons/hicolor/... stay) nor dpkg's record of it.
removed_without_trace() {
  local files=$1 left=() path
  remove_deb
  while read -r path; do
    [[ -e $path ]] || continue
    if [[ ! -d $path || $path == */prohlizec || $path == */prohlizec/* ]]; then left+=("$path"); fi
  done <<<"$files"
  ((${#left[@]} == 0)) || fail "left behind after removal: ${left[*]}"
  ! dpkg-query -W prohlizec >/dev/null 2>&1 || fail "dpkg still knows prohlizec after removal: $(dpkg-query -W -f='${Status}' prohlizec)"
}

# The README build's package, installed while another process holds dpkg's lock for a moment.
ours=1
python3 - /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock >"$work/lock-holder" <<'PY' &
import fcntl, os, sys, time
fds = [os.open(path, os.O_RDWR) for path in sys.argv[1:]]
for fd in fds:
    fcntl.lockf(fd, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(3)
PY
holder=$!
for _ in $(seq 100); do [[ -s $work/lock-holder ]] && break; sleep 0.1; done
[[ -s $work/lock-holder ]] || fail "could not take dpkg's lock for the test"
install_deb "$readme_deb" || fail "installing while dpkg's lock was held for 3 s failed"
wait "$holder"
[[ -x /usr/bin/prohlizec ]] || fail "no /usr/bin/prohlizec from the README build's package"
removed_without_trace "$(dpkg -L prohlizec)"

install_deb "$deb"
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

removed_without_trace "$files"
echo "package: installs, runs and uninstalls cleanly"
