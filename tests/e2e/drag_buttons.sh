#!/usr/bin/env bash
# The window dragged by its title panel with each mouse button: it follows the pointer while the
# button is held and stays where it was left once the button is released, the pointer moving on
# (X11 window managers move by the left button only, so the program moves the window itself for
# the others). A quick left click, the release right after the press, starts no move either.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

log=$E2E_OUT/drag_buttons.log
start_viewer
trap stop_viewer EXIT
export log
await_viewer "label 1/9"
export win
place() { window_box "$win" | cut -d' ' -f1,2; }
export -f place

# A point of the title panel between the left and the right-anchored buttons.
grab() { read -r x y _ <<<"$(window_box "$win")"; gx=$((x + FRAME + 260)) gy=$((y + FRAME + 16)); }
for button in 3 2 1; do
  grab
  before=$(place)
  xdotool mousemove "$gx" "$gy" sleep 0.2 mousedown "$button"
  for step in 1 2 3 4 5 6; do xdotool mousemove $((gx - 10 * step)) $((gy + 5 * step)) sleep 0.05; done
  xdotool mouseup "$button"
  read -r bx by <<<"$before"
  export expected="$((bx - 60)) $((by + 30))"
  wait_for '[[ $(place) == "$expected" ]]' 5 ||
    fail "dragged by button $button by (-60, 30) the window went from ($before) to ($(place)), expected ($expected)"
  xdotool mousemove $((gx + 40)) $((gy + 40)) sleep 0.3 mousemove $((gx + 80)) $((gy + 60))
  caught_up "$win" >/dev/null || true  # the moves are handled (a window that followed them fails below)
  [[ $(place) == "$expected" ]] || fail "after the release of button $button the window followed the pointer to ($(place))"
done

grab
before=$(place)
xdotool mousemove "$gx" "$gy" sleep 0.2 click 1 sleep 0.3
xdotool mousemove $((gx + 40)) $((gy + 40)) sleep 0.3 mousemove $((gx + 80)) $((gy + 60))
caught_up "$win" >/dev/null || true
[[ $(place) == "$before" ]] || fail "after a quick click on the panel the window followed the pointer from ($before) to ($(place))"
kill -0 "$viewer" || fail "the viewer died"
echo "drag_buttons: ok"
