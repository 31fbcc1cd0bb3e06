#!/usr/bin/env bash
# The choice of puzzle by real X input, on the album's square picture (6/9, 800 x 800): a
# right-click left of the board opens the choice; 30 pieces along the longer side and then
# style 0 rebuild the board at once, assembled (its report counts 900 pieces, a screenshot shows
# an edge line through every corner of the 30 x 30 grid); with joining chosen, a piece dropped
# where it fits beside a neighbour joins it and the two are dragged as one; Escape ends the game
# and the browser shows the picture played. Leaves the screenshots the README shows.
set -euo pipefail
source "$(dirname "$0")/choice_lib.sh"

log=$E2E_OUT/game_choice.log
PROHLIZEC_E2E=1 "$PROHLIZEC_BIN" >"$log" 2>"$E2E_OUT/game_choice.err" &
viewer=$!
trap 'kill "$viewer" 2>/dev/null || true' EXIT
alive() { kill -0 "$viewer" 2>/dev/null || fail "the viewer died: $(tail -5 "$E2E_OUT/game_choice.err")"; }

point() { xdotool mousemove "$1" "$2"; }
press() { xdotool click "${1:-1}"; }
screenshot() { import -window root "$1"; }
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info:; }
region() { import -window root -crop "$3x$4+$1+$2" -depth 8 rgb:- | md5sum; }
export -f region

source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"
layout_x=$(((1280 - layout_width) / 2)) layout_y=$(((800 - layout_height) / 2))
board_left=$((layout_x + board_x)) board_top=$((layout_y + board_y))

wait_for 'grep -qx "label 1/9" "$log"' 20 || { alive; fail "the browser never showed picture 1/9"; }
browser=$(viewer_windows | head -1)
export browser
read -r list_x row0 <<<"$(list_rows "$browser")"
xdotool mousemove "$list_x" $((row0 + 5 * 18)) click 1
wait_for 'grep -qx "label 6/9" "$log"' 10 || { alive; fail "a click on the sixth row did not show picture 6/9"; }
labels_before=$(count '^label ')
xdotool mousemove --window "$browser" $button_puzzle click 1
wait_for '[[ $(count "^board ") -ge 1 ]]' 20 || { alive; fail "the puzzle button built no board"; }
read -r columns rows style join _ <<<"$(last_board)"
[[ "$columns $rows $style $join" == "8 8 1 0" ]] || fail "the game opened with $columns x $rows, style $style, joining $join"

# The menu shows the arrow over its entries, also when it is opened from a lit menu image, under
# whose pointing hand the menu opens.
probe=$(dirname "$PROHLIZEC_BIN")/../tools/cursor_probe
cursor() { "$probe" | cut -d' ' -f1,2; }
export -f cursor
export probe
read -r x y <<<"$(menu_spot)"
# The arrow left of the board: read once two moves there agree on it.
wait_for 'point '"$x $y"'; first=$(cursor); point '"$((x + 1)) $y"'; [[ $(cursor) == "$first" ]]' 5 ||
  fail "the cursor left of the board does not settle"
point "$x" "$y"
arrow=$(cursor)
read -r mx my mw mh <<<"$menu_zamichej"
point $((layout_x + mx + mw / 2)) $((layout_y + my + mh / 2))
wait_for 'point '$((layout_x + mx + mw / 2))' $(('$((layout_y + my + mh / 2))' + RANDOM % 3 - 1)); [[ $(cursor) != "$arrow" ]]' 5 ||
  fail "the lit \"Zamíchat\" shows no pointing hand"
entries=$(count '^entry ')
press 3
wait_for '[[ $(count "^entry ") -gt '"$entries"' && -n $(entry_centre "Spojovat dílky") ]]' 10 ||
  fail "a right-click on the lit \"Zamíchat\" showed no menu"
read -r x y <<<"$(entry_centre "Spojovat dílky")"
point "$x" "$y"
wait_for '[[ $(cursor) == "$arrow" ]]' 5 || fail "the menu shows the cursor $(cursor), not the arrow $arrow"
shown=$(region $((x - 20)) $((y - 5)) 40 10)
xdotool key Escape  # the menu closes, the game stays
wait_for '[[ $(region '$((x - 20))' '$((y - 5))' 40 10) != "'"$shown"'" ]]' 5 || fail "Escape did not close the menu"

# ---- 30 along the longer side, then style 0 -------------------------------------------------
choose "Počet dílků" "900 dílků (30 × 30)" "$E2E_OUT/choice-menu.png"
read -r columns rows style join _ <<<"$(last_board)"
[[ "$columns $rows $style" == "30 30 1" ]] || fail "\"900 dílků\" built a board of $columns x $rows, style $style"
choose "Tvar dílků" "Vlnité"
read -r columns rows style join left top right bottom <<<"$(last_board)"
[[ "$columns $rows $style $join" == "30 30 0 0" ]] || fail "\"Vlnité\" built $columns x $rows, style $style, joining $join"
# Assembled, every piece with its edge line: the lines pass through every corner of the grid.
expect_lined_board "$E2E_OUT/choice-30-style0.png"
pieces=$(deal)
((pieces == 900)) || fail "the deal of the 30 x 30 board reported $pieces pieces"

# ---- joining ----------------------------------------------------------------------------------
choose "Spojovat dílky" ""
read -r columns rows style join _ <<<"$(last_board)"
[[ "$columns $rows $style $join" == "30 30 0 1" ]] || fail "\"Spojovat dílky\" built $columns x $rows, style $style, joining $join"
deal_a_pair 900 "$E2E_OUT/choice-dealt.png"
read -r a b ax ay fx fy bx by <<<"$pair"
colour_a=$(pixel "$E2E_OUT/choice-dealt.png" "$ax" "$ay")
colour_b=$(pixel "$E2E_OUT/choice-dealt.png" "$bx" "$by")

loose=$(count '^loose ')
drag_slowly "$ax" "$ay" $((fx + 2)) $((fy - 3))  # 2 and 3 pixels off the fit
wait_for '[[ $(count "^loose ") -gt '"$loose"' ]]' 5 || { alive; fail "the release was not seen"; }
members=$(last_group | cut -d' ' -f1 | sort -n | tr '\n' ' ')
[[ $members == "$(printf '%s\n' "$a" "$b" | sort -n | tr '\n' ' ')" ]] ||
  fail "piece $a dropped 2, -3 off its fit beside $b: the group is \"$members\""

# The pair, dragged by A, moves as one.
for d in "60 40" "-60 40" "60 -40" "-60 -40"; do
  read -r dx dy <<<"$d"
  inside=1
  for p in "$((fx + dx)) $((fy + dy))" "$((bx + dx)) $((by + dy))"; do
    read -r px py <<<"$p"
    ((px > board_left + 30 && px < board_left + board_width - 30 && py > board_top + 30 &&
      py < board_top + board_height - 30)) || inside=0
  done
  ((inside)) && break
done
loose=$(count '^loose ')
drag_slowly "$fx" "$fy" $((fx + dx)) $((fy + dy))
wait_for '[[ $(count "^loose ") -gt '"$loose"' ]]' 5 || { alive; fail "the release of the pair was not seen"; }
point $((layout_x + 100)) $((layout_y + 580))
wait_for 'screenshot "$E2E_OUT/choice-pair.png"
  [[ $(pixel "$E2E_OUT/choice-pair.png" $((fx + dx)) $((fy + dy))) == "$colour_a" &&
     $(pixel "$E2E_OUT/choice-pair.png" $((bx + dx)) $((by + dy))) == "$colour_b" ]]' 5 ||
  fail "the pair dragged by ($dx, $dy) does not show both pieces there (see choice-pair.png)"
[[ $(last_group | wc -l) -ge 2 ]] || fail "the pair came apart: $(last_group | tr '\n' ' ')"
# The pair and what lies around it, three times enlarged.
read -r _ gx gy <<<"$(last_group | head -1)"
convert "$E2E_OUT/choice-pair.png" -crop "120x90+$((gx - 40))+$((gy - 30))" +repage -filter point -resize 300% \
  "$E2E_OUT/choice-joined.png"

# The right button pressed and let go while the pair is held: the pair stays held, goes on with
# the pointer (a third of the way back) and is dropped there whole.
before=$(last_group | sort -n)
sx=$((fx + dx)) sy=$((fy + dy)) bx2=$((-dx / 3)) by2=$((-dy / 3))
loose=$(count '^loose ')
xdotool mousemove "$sx" "$sy"
sleep 0.2
xdotool mousedown 1
xdotool mousemove $((sx + bx2 / 2)) $((sy + by2 / 2))
sleep 0.1
xdotool mousedown 3
sleep 0.1
xdotool mousemove $((sx + bx2)) $((sy + by2))
sleep 0.1
xdotool mouseup 3
sleep 0.1
xdotool mouseup 1
wait_for '[[ $(count "^loose ") -gt '"$loose"' ]]' 5 || { alive; fail "the release of the pair was not seen"; }
expected=$(awk -v x="$bx2" -v y="$by2" '{print $1, $2 + x, $3 + y}' <<<"$before")
[[ $(last_group | sort -n) == "$expected" ]] ||
  fail "the pair held through a right-click and dropped $bx2, $by2 further: $(last_group | tr '\n' ' '), not $(tr '\n' ' ' <<<"$expected")"

# ---- Escape ---------------------------------------------------------------------------------
xdotool key Escape
wait_for '[[ -z $(viewer_windows | grep -vx "$browser") ]]' 10 || { alive; fail "Escape did not end the game"; }
wait_for '[[ $(count "^label ") -gt '"$labels_before"' ]]' 10 || { alive; fail "the browser did not reload the picture after the game"; }
last=$(grep '^label ' "$log" | tail -1)
[[ $last == "label 6/9" ]] || fail "after the game the browser shows \"$last\", expected \"label 6/9\""
alive
echo "game_choice: ok (900 pieces of style 0, pieces $a and $b joined and dragged by ($dx, $dy))"
