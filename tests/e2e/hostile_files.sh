#!/usr/bin/env bash
# Files that are no pictures in place of album pictures: a sparse 40 GB file, a pipe and a link
# to /dev/zero. Each gives the "Chyba" box promptly and the viewer goes on to the next picture.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# A copy of the program whose second album has the hostile files (it reads its albums from the
# folder of its executable).
copy=$(mktemp -d /tmp/prohlizec-hostile.XXXXXX)
cleanup() {
  stop_viewer
  rm -rf "$copy"
}
trap cleanup EXIT
copy_program "$copy"
rm "$copy"/Blondyny/Blondyna0{2,3,4}.jpm
truncate -s 40G "$copy/Blondyny/Blondyna02.jpm"
mkfifo "$copy/Blondyny/Blondyna03.jpm"
ln -s /dev/zero "$copy/Blondyny/Blondyna04.jpm"

log=$E2E_OUT/hostile_files.log
PROHLIZEC_BIN=$copy/prohlizec start_viewer
export log
await_viewer "label 1/9"

error_boxes() { xdotool search --onlyvisible --name '^Chyba$' 2>/dev/null || true; }
next=43  # the next button's left, in the title row
for picture in 2 3 4; do
  xdotool mousemove --window "$win" $((next + 17)) 17 click 1
  wait_for '[[ -n $(error_boxes) ]]' 20 || {
    kill -0 "$viewer" 2>/dev/null || fail "picture $picture ended the viewer"
    fail "picture $picture gave no error box"
  }
  # No: the previous picture and label stay.
  xdotool key Escape  # the box is modal and has the focus
  wait_for '[[ -z $(error_boxes) ]]' 10 || fail "the error box for picture $picture did not close"
done
[[ $(grep '^label ' "$log" | tail -1) == "label 1/9" ]] || fail "a failed load changed the label"
xdotool mousemove --window "$win" $((next + 17)) 17 click 1
wait_for 'grep -qx "label 5/9" "$log"' 20 || fail "the viewer did not go on to picture 5"
kill -0 "$viewer" || fail "the viewer died"
echo "hostile files: ok"
