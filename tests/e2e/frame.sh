#!/usr/bin/env bash
# The browser's sizing frame lies around its client area: drawn raised (lighter along the top and
# left than along the bottom and right), with a resize cursor over every part of it, and a press
# on it resizes the window. The controls lie inside it and take presses up to their edges; the
# splitter between the catalogue and the picture, dragged fully to the left, can be grabbed again.
set -euo pipefail
probe=$(dirname "$PROHLIZEC_BIN")/../tools/cursor_probe
[[ -x $probe ]] || fail "no cursor probe at $probe"

log=$E2E_OUT/frame.log
start_viewer
trap stop_viewer EXIT
export log
await_viewer "label 1/9"
wait_placed "$win" || fail "the window did not stay where the window manager put it"
read -r X Y W H <<<"$(window_box "$win")"

# Drawn raised: the outermost lines along the top and left are lighter than those along the
# bottom and right.
brightness() { IFS=, read -r r g b <<<"$(pixel_at "$1" "$2")"; echo $((r + g + b)); }
wait_for '(($(brightness $((X + W / 2)) "$Y") > $(brightness $((X + W / 2)) $((Y + H - 1)))))' 5 ||
  fail "the frame's top line is not lighter than its bottom line"
wait_for '(($(brightness "$X" $((Y + H / 2))) > $(brightness $((X + W - 1)) $((Y + H / 2)))))' 5 ||
  fail "the frame's left line is not lighter than its right line"
import -window root png:- | convert - -crop "80x80+$((X + W - 40))+$((Y + H - 40))" +repage "$E2E_OUT/frame-corner.png"

# The pointer's cursor: its size, hot spot and pixel digest (the probe's last field, the cursor's
# name if it has one, is left out).
cursor() { "$probe" | cut -d' ' -f1,2; }
# The arrow, the same over the bare title panel and over the picture.
xdotool mousemove $((X + FRAME + 260)) $((Y + FRAME + 16))
wait_for 'arrow=$(cursor); sleep 0.3; [[ $arrow == $(cursor) ]]' 5 || fail "the cursor over the title panel does not settle"
xdotool mousemove $((X + W / 2)) $((Y + H / 2))
wait_for '[[ $(cursor) == "$arrow" ]]' 5 || fail "the title panel and the picture show different cursors"
# The cursor at a screen point, reached from the middle of the picture once the arrow shows there.
cursor_at() {
  xdotool mousemove $((X + W / 2)) $((Y + H / 2))
  wait_for '[[ $(cursor) == "$arrow" ]]' 5 || fail "the picture does not show the arrow"
  xdotool mousemove "$1" "$2"
  wait_for '[[ $(cursor) != "$arrow" ]]' 5 || true
  cursor
}
declare -A shape
# Per part of the frame, points along it: its outermost and innermost pixels, next to
# different controls.
parts=(
  "left $X $((Y + H / 2))" "left $((X + FRAME - 1)) $((Y + 100))"
  "right $((X + W - 1)) $((Y + H / 2))" "right $((X + W - FRAME)) $((Y + H - 100))"
  "top $((X + W / 2)) $Y" "top $((X + 300)) $((Y + FRAME - 1))"
  "bottom $((X + W / 2)) $((Y + H - 1))" "bottom $((X + 100)) $((Y + H - FRAME))"
  "top-left $X $Y" "bottom-right $((X + W - 1)) $((Y + H - 1))"
  "top-right $((X + W - 1)) $Y" "bottom-left $X $((Y + H - 1))"
)
for part in "${parts[@]}"; do
  read -r name px py <<<"$part"
  got=$(cursor_at "$px" "$py")
  [[ $got != "$arrow" ]] || fail "the $name of the frame at ($((px - X)), $((py - Y))) shows the arrow, not a resize cursor"
  [[ -z ${shape[$name]:-} || ${shape[$name]} == "$got" ]] ||
    fail "the $name of the frame shows two different cursors"
  shape[$name]=$got
done
# Opposite sides and corners share a shape; the four shapes differ.
for pair in "left right" "top bottom" "top-left bottom-right" "top-right bottom-left"; do
  read -r a b <<<"$pair"
  [[ ${shape[$a]} == "${shape[$b]}" ]] || fail "the $a and $b of the frame show different cursors"
done
[[ $(printf '%s\n' "${shape[left]}" "${shape[top]}" "${shape[top-left]}" "${shape[top-right]}" | sort -u | wc -l) -eq 4 ]] ||
  fail "the sides and corners of the frame do not show four different resize cursors"

# The picture list takes a press on its leftmost drawn column: the third row loads picture 3.
read -r _ row0 <<<"$(list_rows "$win")"
row3=$((row0 + 2 * 18))
edge_x=$(pixels "40x1+$X+$row3" | awk '!found && $3 == "255,255,225" {print $1; found = 1}')
[[ -n $edge_x ]] || fail "the picture list's left edge was not found"
xdotool mousemove "$edge_x" "$row3" click 1
wait_for 'grep -qx "label 3/9" "$log"' 5 ||
  fail "a click on the list's leftmost column ($((edge_x - X)) px into the window) did not load picture 3"

# The splitter handle (silver, 3 wide) dragged fully to the left stays inside the client area and
# can be dragged back.
drag() {  # x y dx dy: press, move in steps, release
  # The resize starts from where the pointer is when the viewer handles the press; on a loaded
  # machine that can be late, so the pointer rests a moment before it moves.
  xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.5
  for step in 1 2 3 4 5 6; do xdotool mousemove $(($1 + $3 * step / 6)) $(($2 + $4 * step / 6)) sleep 0.05; done
  xdotool sleep 0.2 mouseup 1
}
handle_left() { pixels "$((W / 2))x1+$X+$((Y + H / 2))" | awk '!found && $3 == "192,192,192" {print $1; found = 1}'; }
at=$(handle_left)
[[ -n $at ]] || fail "the splitter handle was not found"
drag $((at + 1)) $((Y + H / 2)) $((X - at - 30)) 0
wait_for 'at=$(handle_left); [[ -n $at ]] && ((at < X + 20))' 5 || fail "the splitter did not go fully left"
((at >= X + FRAME)) || fail "the splitter dragged fully left lies at $((at - X)), inside the frame"
box=$(window_box "$win")
drag $((at + 1)) $((Y + H / 2)) 150 0
wait_for 'moved=$(handle_left); ((moved >= at + 147 && moved <= at + 153))' 5 ||
  fail "the splitter dragged back by 150 moved from $((at - X)) to $((moved - X)) (the window went from $box to $(window_box "$win"))"
[[ $(window_box "$win") == "$box" ]] || fail "a press on the splitter dragged fully left resized the window"

# A press on the frame resizes the window: its right edge, its bottom-right corner, its left edge.
expect_box() {  # what, expected "X Y W H"
  wait_for "[[ \$(window_box $win) == '$2' ]]" 5 || fail "$1: the window is $(window_box "$win"), expected $2"
}
drag $((X + W - 2)) $((Y + H / 2)) 24 0
expect_box "dragging the right edge" "$X $Y $((W + 24)) $H"
W=$((W + 24))
drag $((X + W - 2)) $((Y + H - 2)) 18 12
expect_box "dragging the bottom-right corner" "$X $Y $((W + 18)) $((H + 12))"
W=$((W + 18)) H=$((H + 12))
drag $((X + 1)) $((Y + H / 2)) -30 0
expect_box "dragging the left edge" "$((X - 30)) $Y $((W + 30)) $H"
kill -0 "$viewer" || fail "the viewer died"
echo "frame: ok"
