#!/usr/bin/env bash
# The browser's own title panel: dragging it moves the window by the pointer's distance, and a
# title button lights while the pointer is on it and goes dark when the pointer moves on.
# Presses on the position label and the web link never drag the window, and the link opens on a
# click only. The web browser is a stand-in that records what it is asked to open.
set -euo pipefail

opened=$E2E_OUT/chrome.opened
rm -f "$opened"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$opened" >"$E2E_OUT/fake-browser"
chmod +x "$E2E_OUT/fake-browser"
log=$E2E_OUT/chrome.log
BROWSER=$E2E_OUT/fake-browser start_viewer
trap stop_viewer EXIT
await_viewer "label 1/9"

# Prints "X Y WIDTH" of the window.
place() { (eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$X $Y $WIDTH"); }
# A fingerprint of a screen rectangle WxH+X+Y.
region() { import -window root -crop "$1" -depth 8 rgb:- | md5sum; }
# True when the window's top-left lies within 2 px of (ex, ey).
close_to() { read -r x y _ <<<"$(place "$win")"; ((x - ex <= 2 && ex - x <= 2 && y - ey <= 2 && ey - y <= 2)); }
export -f place region close_to; export win

read -r x0 y0 width <<<"$(place "$win")"
# A point of the title panel (33 high) between the left and the right-anchored buttons.
grab_x=$((x0 + FRAME + 260)) grab_y=$((y0 + FRAME + 16))
((260 < width - 167 - 10)) || fail "the window is only $width wide: no free panel to grab"

for move in "150 90" "-150 -90"; do
  read -r dx dy <<<"$move"
  read -r wx wy _ <<<"$(place "$win")"
  xdotool mousemove "$grab_x" "$grab_y"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((grab_x + dx * step / 6)) $((grab_y + dy * step / 6))
    sleep 0.05
  done
  xdotool mouseup 1
  export ex=$((wx + dx)) ey=$((wy + dy))
  wait_for close_to 5 ||
    fail "dragging the panel by ($dx, $dy) moved the window from ($wx, $wy) to ($(place "$win" | cut -d' ' -f1,2)), expected ($ex, $ey)"
  grab_x=$((grab_x + dx)) grab_y=$((grab_y + dy))
done

# Title buttons are 35x32 at top 1 of the client area: puzzle at left 172, actual size at 128.
read -r x0 y0 width <<<"$(place "$win")"
x0=$((x0 + FRAME)) y0=$((y0 + FRAME)) width=$((width - 2 * FRAME))
puzzle="35x32+$((x0 + 172))+$((y0 + 1))"
actual="35x32+$((x0 + 128))+$((y0 + 1))"
xdotool mousemove $((x0 + 260)) $((y0 + 16))  # the bare panel: every button normal
puzzle_normal=$(still_digest "$puzzle") || fail "the puzzle button never held still"
actual_normal=$(still_digest "$actual") || fail "the actual-size button never held still"
xdotool mousemove $((x0 + 189)) $((y0 + 17))
wait_for "xdotool mousemove $((x0 + 189)) $((y0 + 16 + RANDOM % 3)); [[ \$(region $puzzle) != '$puzzle_normal' ]]" 5 ||
  fail "the puzzle button did not light under the pointer"
import -window root png:- | convert - -crop "${width}x33+$x0+$y0" +repage "$E2E_OUT/buttons.png"
# The game is made ready while the pointer rests there, the hourglass its click selects first
# among it; the pointer keeps the shape it has over any other button.
probe=$(dirname "$PROHLIZEC_BIN")/../tools/cursor_probe
on_puzzle=$("$probe" | cut -d' ' -f1,2)

# Into the next button: it lights, the first goes back to normal.
xdotool mousemove $((x0 + 145)) $((y0 + 17))
wait_for "[[ \$(region $actual) != '$actual_normal' && \$(region $puzzle) == '$puzzle_normal' ]]" 5 ||
  fail "moving from the puzzle button to the actual-size button did not move the light"
[[ $on_puzzle == "$("$probe" | cut -d' ' -f1,2)" ]] ||
  fail "the pointer resting on the puzzle button showed another cursor ($on_puzzle) than on the actual-size button"
# Onto the bare panel: all normal again.
xdotool mousemove $((x0 + 260)) $((y0 + 16))
wait_for "[[ \$(region $actual) == '$actual_normal' ]]" 5 || fail "the actual-size button stayed lit over the bare panel"

# The labels on the status panel (32 high at the bottom of the client area): the position label
# at (8, 8), the link anchored 8 pixels from the panel's bottom right corner. A press on either
# and a move do not move the window; the link, pressed and released elsewhere, opens nothing.
read -r wx wy ww wh <<<"$(window_box "$win")"
status_y=$((wy + wh - FRAME - 32))
press_and_move() {  # x y dx: press there, move away by (6 dx, -72) in steps, release
  xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1
  for step in 1 2 3 4 5 6; do xdotool mousemove $(($1 + $3 * step)) $(($2 - 12 * step)) sleep 0.05; done
  xdotool mouseup 1
  # Whatever the press and the moves did is done (a window that moved fails the check below).
  caught_up "$win" >/dev/null || true
}
for label in "position label:$((wx + FRAME + 8 + 6)):$((status_y + 8 + 5)):20" \
             "web link:$((wx + ww - FRAME - 8 - 30)):$((status_y + 32 - 8 - 6)):-20"; do
  IFS=: read -r name lx ly dx <<<"$label"
  press_and_move "$lx" "$ly" "$dx"
  [[ $(window_box "$win") == "$wx $wy $ww $wh" ]] ||
    fail "a press on the $name and a move moved the window from ($wx, $wy) to ($(window_box "$win" | cut -d' ' -f1,2))"
done
[[ ! -e $opened ]] || fail "the link opened when the press on it ended elsewhere: $(cat "$opened")"
xdotool mousemove "$lx" "$ly" click 1
wait_for '[[ -s $opened ]]' 5 || fail "a click on the link opened nothing"
kill -0 "$viewer" || fail "the viewer died"
echo "chrome: ok"
