#!/usr/bin/env bash
# Hostile files of one's own (written by hostile_pictures.py: SVGs naming themselves, a pipe and
# the user's files, an .svgz bomb, ten huge <image>s, text beginning "BM", "P1", "P6", XML, gzip
# data, a tar.gz; and a WebP with a gigabyte after it), each given alone and all of them in a
# folder of good pictures. Every time the viewer stays alive and responsive (F1 opens the
# promotional screen within a second), gives a bad file alone the "Chyba" box and leaves it out
# of the folder's list, opens no file it was not given (strace), peaks below 1 GB, and ends
# within 2 s of its window's closing.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"
source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"

work=$(mktemp -d /tmp/prohlizec-hostile-pictures.XXXXXX)
viewer= tracer=
cleanup() {
  [[ -n $viewer ]] && kill -KILL "$viewer" 2>/dev/null
  [[ -n $tracer ]] && { kill "$tracer" 2>/dev/null; wait "$tracer" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT
mixed=$work/mixed outside=$work/outside
mapfile -t bad < <(python3 "$(dirname "$0")/hostile_pictures.py" "$mixed" "$outside")
# A small WebP and a sparse gigabyte after it: Qt's WebP reader reads a file whole.
convert -size 40x30 xc:'rgb(200,200,30)' "$mixed/long-tail.webp"
truncate -s 1200M "$mixed/long-tail.webp"
bad+=(long-tail.webp)
convert -size 200x150 xc:'rgb(200,30,30)' "$mixed/good-1.png"
convert -size 200x150 xc:'rgb(30,200,30)' "$mixed/good-2.jpg"
convert -size 200x150 xc:'rgb(30,30,200)' "$mixed/good-3.gif"
log=$E2E_OUT/hostile_pictures.log
trace=$E2E_OUT/hostile_pictures.trace
export log

# Starts the viewer with the arguments given, in the folder the files named by the SVGs lie in
# (a relative reference would be looked for there), every file access traced; sets $viewer.
bin=$(realpath "$PROHLIZEC_BIN")  # started from another folder
start_traced() {
  : >"$log"
  : >"$trace"
  (cd "$outside" && exec strace -f --seccomp-bpf -qq -e trace=%file -o "$trace" \
     env PROHLIZEC_E2E=1 "$bin" "$@") >>"$log" 2>>"$log.err" &
  tracer=$!
  viewer=
  wait_for 'viewer=$(ps -o pid= --ppid "$tracer" | tr -d " "); [[ -n $viewer ]]' 10 || fail "the viewer did not start"
  wait_for '[[ -n $(viewer_windows) ]] || ! kill -0 "$viewer" 2>/dev/null' 20 || true
}
alive() { kill -0 "$viewer" 2>/dev/null; }
error_boxes() { xdotool search --onlyvisible --name '^Chyba$' 2>/dev/null || true; }
export -f alive error_boxes

# $1 names the case. Responsive, below 1 GB, no file opened it was not given, ended on closing.
check_and_close() {
  local win peak
  alive || fail "$1: the viewer died"
  win=$(main_window)
  [[ -n $win ]] || fail "$1: no viewer window"
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  answers_f1 "$1"
  below_1gb "$1"
  read -r _ _ width _ <<<"$(window_box "$win")"
  read -r exit_x exit_y <<<"$button_exit"
  xdotool mousemove --window "$win" $((width - FRAME - title_design_width + exit_x)) "$exit_y" click 1
  wait_for '! alive' 2 || fail "$1: the viewer was still running 2 s after its window closed"
  wait "$tracer" 2>/dev/null || true
  tracer= viewer=
  local opened
  opened=$(grep -E "\"($outside/|secret\.png\"|huge\.png\"|pipe\")" "$trace" | head -3 || true)
  [[ -z $opened ]] || fail "$1: the viewer looked for files it was not given: $opened"
}

for name in "${bad[@]}"; do
  start_traced "$mixed/$name"
  wait_for '[[ -n $(error_boxes) ]] || ! alive' 20 || true
  [[ -n $(error_boxes) ]] || { alive || fail "$name: the viewer died"; fail "$name: no \"Chyba\" box"; }
  xdotool key Escape  # the box is modal and has the focus
  wait_for '[[ -z $(error_boxes) ]]' 10 || fail "$name: the \"Chyba\" box did not close"
  check_and_close "$name"
done

# In a folder: only the good pictures are listed, each shown without a box.
start_traced "$mixed"
wait_for 'grep -qx "label 1/3" "$log" || ! alive' 20 || true
grep -qx "label 1/3" "$log" || { alive || fail "the folder: the viewer died"; fail "the folder: $(grep '^label\|^list' "$log" | tail -2)"; }
grep '^list ' "$log" | tail -1 | grep -qx 'list good-1.png|good-2.jpg|good-3.gif' ||
  fail "the folder lists $(grep '^list ' "$log" | tail -1)"
win=$(main_window)
for i in 2 3; do
  xdotool mousemove --window "$win" $button_vpred click 1
  wait_for "grep -qx 'label $i/3' \"\$log\" || ! alive" 20 || true
  grep -qx "label $i/3" "$log" || { alive || fail "the folder: the viewer died"; fail "the folder: picture $i was not shown"; }
done
[[ -z $(error_boxes) ]] && ! grep -q '^box' "$log" || fail "the folder gave a box: $(grep '^box' "$log")"
check_and_close "the folder"
echo "hostile pictures: ok"
