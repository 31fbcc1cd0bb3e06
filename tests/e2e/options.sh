#!/usr/bin/env bash
# The command line's options: --help and -h print a short usage (Czech on a Czech desktop),
# --version and -v the version, each on standard output with status 0 and no window; an unknown
# option gets one line on standard error and status 2; after "--" an argument that looks like an
# option is a file like any other. Started with no display named at all, it says so in one line
# (Czech on a Czech desktop) and ends with status 1, not Qt's abort; --help and --version answer
# there as anywhere.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-options.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/options.log
export log

# Runs the viewer with LANG=$1 and the arguments after it; sets rc, out and err. A copy that
# opens a window instead of answering is ended after 10 seconds.
# $unset names variables taken from its environment besides.
answer() {
  local lang=$1 name unsets=()
  shift
  for name in ${unset:-}; do unsets+=(-u "$name"); done
  rc=0
  env -u LC_ALL -u LC_MESSAGES "${unsets[@]}" LANG="$lang" timeout 10 "$PROHLIZEC_BIN" "$@" >"$work/out" 2>"$work/err" || rc=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
for option in --help -h; do
  answer C.UTF-8 "$option"
  [[ $rc -eq 0 && $out == "Usage: prohlizec "* && $out == *--version* && -z $err ]] ||
    fail "$option: status $rc, printed \"$out\", \"$err\""
done
answer cs_CZ.UTF-8 --help
[[ $rc -eq 0 && $out == "Použití: prohlizec "* ]] || fail "--help on a Czech desktop: status $rc, printed \"$out\""
for option in --version -v; do
  answer C.UTF-8 "$option"
  [[ $rc -eq 0 && $out =~ ^prohlizec\ [0-9.]+$ && -z $err ]] || fail "$option: status $rc, printed \"$out\", \"$err\""
done
answer C.UTF-8 --bogus picture.png
[[ $rc -eq 2 && -z $out && $(wc -l <"$work/err") -eq 1 && $err == *--bogus* ]] ||
  fail "an unknown option: status $rc, printed \"$out\" and \"$err\""
[[ -z $(viewer_windows) ]] || fail "an option left a window"

# No display: not one of the three, nor one given empty.
no_display="DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM"
for lang in C.UTF-8 cs_CZ.UTF-8; do
  unset=$no_display answer "$lang" "$work/any.png"
  [[ $lang == cs* ]] && said="prohlizec: není displej" || said="prohlizec: no display"
  [[ $rc -eq 1 && -z $out && $(wc -l <"$work/err") -eq 1 && $err == "$said"* ]] ||
    fail "no display ($lang): status $rc, printed \"$out\" and \"$err\""
done
DISPLAY= unset="WAYLAND_DISPLAY QT_QPA_PLATFORM" answer C.UTF-8
[[ $rc -eq 1 && $err == "prohlizec: no display"* ]] || fail "an empty DISPLAY: status $rc, printed \"$err\""
unset=$no_display answer C.UTF-8 --help
[[ $rc -eq 0 && $out == "Usage: prohlizec "* && -z $err ]] || fail "--help with no display: status $rc, \"$err\""
unset=$no_display answer C.UTF-8 --version
[[ $rc -eq 0 && $out =~ ^prohlizec\ [0-9.]+$ && -z $err ]] || fail "--version with no display: status $rc, \"$err\""

convert -size 200x150 xc:'rgb(30,160,40)' PNG:"$work/--help"
(cd "$work" && start_viewer -- --help)
wait_for 'grep -qx "label 1/1" "$log"' 20 || fail "the file \"--help\" after \"--\" was not shown"
wait_for '[[ -n $(viewer_windows) ]]' 5 || fail "no window for the file \"--help\""
read -r cx cy <<<"$(view_centre "$(viewer_windows | head -1)")"
wait_for 'near "$(pixel_at '"$cx $cy"')" 30,160,40' 10 || fail "the file \"--help\" is not on screen"
echo "options: ok"
