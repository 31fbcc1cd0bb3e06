#!/usr/bin/env bash
# The browser after start-up shows the first album's first picture with 1/9 below; the next and
# previous title buttons step through the nine pictures and do nothing past either end. In the
# picture list only a click or a keyboard move selects, and each loads that picture: a drag
# across rows, a right press or a Ctrl+click never leaves the highlight on another picture.
# Collapsing the album's parent in the tree selects the parent, which empties the list.
# With PROHLIZEC_E2E=1 the viewer prints "label <text>" each time it sets the position label.
set -euo pipefail

log=$E2E_OUT/browser.log
start_viewer
trap stop_viewer EXIT
export log

labels() { grep -c '^label ' "$log" || true; }
export -f labels

await_viewer "label 1/9"
# The browser plays no sound: the sound server's client library is not loaded for it.
! grep -q '/libpulse' "/proc/$viewer/maps" || fail "libpulse was loaded before any sound"
# The picture and the texture around it are painted: the view reported its paint, and the window
# holds still.
wait_for 'grep -qx "picture painted" "$log"' 10 || fail "the view painted no picture"
read -r X Y WIDTH HEIGHT <<<"$(window_box "$win")"
still_digest "${WIDTH}x${HEIGHT}+$X+$Y" >/dev/null || fail "the window never held still"
import -window root png:- | convert - -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$E2E_OUT/browser.png"

# Runs an xdotool command and prints the label line it caused, or "none" when no label was set
# within a second.
label_after() {
  local before
  before=$(labels)
  xdotool "$@"
  if wait_for "[[ \$(labels) -gt $before ]]" 1; then grep '^label ' "$log" | tail -1; else echo none; fi
}
# Clicks a title button (35x32 at top 1 of the client area, by its left).
click_button() { label_after mousemove --window "$win" $((FRAME + $1 + 17)) $((FRAME + 17)) click 1; }
back=1 next=43

# Start at 1/9: back does nothing.
[[ $(click_button $back) == none ]] || fail "back on the first picture set the label"
for expected in 2 3 4 5 6 7 8 9; do
  got=$(click_button $next)
  [[ $got == "label $expected/9" ]] || fail "next: expected \"label $expected/9\", got \"$got\""
done
[[ $(click_button $next) == none ]] || fail "next on the last picture set the label"
got=$(click_button $back)
[[ $got == "label 8/9" ]] || fail "back from 9/9: got \"$got\""

# Waits until the viewer has handled and painted all input so far.
settle() {
  local why
  why=$(caught_up "$win") || fail "$why"
}

# The picture list.
read -r list_x row0 <<<"$(list_rows "$win")"
[[ -n "$row0" ]] || fail "the picture list's rows were not found on screen"
row_y() { echo $((row0 + 18 * $1)); }
# The label shown is "<n>/9" and the list highlights row n - 1 and no other, once the viewer has
# caught up with the input.
expect_shown() {
  local what=$1 n=$2 last rows
  settle
  last=$(grep '^label ' "$log" | tail -1)
  [[ $last == "label $n/9" ]] || fail "$what: the label reads \"${last#label }\", expected $n/9"
  rows=$(highlighted_rows "$win")
  [[ $rows == "$((n - 1))" ]] || fail "$what: picture $n/9 is shown but the list highlights row(s) \"$rows\""
}
press_drag() {  # button, from row, to row, in small steps
  xdotool mousemove "$list_x" "$(row_y "$2")" sleep 0.2 mousedown "$1"
  for step in 1 2 3 4 5 6; do xdotool mousemove "$list_x" $(($(row_y "$2") + ($3 - $2) * 18 * step / 6)) sleep 0.05; done
  xdotool mouseup "$1"
}
ctrl_click() { xdotool mousemove "$list_x" "$(row_y "$1")" keydown ctrl click 1 keyup ctrl; }

press_drag 1 1 4
expect_shown "a press on row 2 dragged to row 5" 2
[[ $(click_button $next) == "label 3/9" ]] || fail "next after the drag did not step from the picture shown"
expect_shown "next" 3

press_drag 3 6 6
expect_shown "a right press on row 7" 3
[[ $(click_button $next) == "label 4/9" ]] || fail "next after a right press did not step from the picture shown"

ctrl_click 6
expect_shown "Ctrl+click on row 7" 7
ctrl_click 6
expect_shown "Ctrl+click on the highlighted row 7" 7

# The album's parent, "Demoverze", is the tree's first row; a press on its branch mark (left of
# its folder) collapses it.
tree_x=$((X + FRAME + 1)) tree_row0=$((Y + FRAME + 33 + 1 + 9))
selected=$(pixel_at $((tree_x + 4)) $((tree_row0 + 18)))
xdotool mousemove $((tree_x + 17)) "$tree_row0" click 1
wait_for 'grep -qx "label 0/0" "$log"' 5 ||
  fail "collapsing the selected album's parent did not select the parent (no empty list, 0/0)"
wait_for '[[ $(pixel_at $((tree_x + 4)) "$tree_row0") == "$selected" ]]' 5 || fail "the collapsed parent is not highlighted"
kill -0 "$viewer" || fail "the viewer died"
echo "browser: ok"
