#!/usr/bin/env bash
# A whole game with joining chosen, by real X input on the album's widest picture (4/9, 1800 x
# 700): "4 dílky (4 × 1)" and "Spojovat dílky" from the choice, a deal, the last piece dropped
# where it fits beside its neighbour (they join: DROPFIX), the pair dropped home as one (one
# DROPFIX), the other two home; then the applause. Every sound is heard whole, each as often as
# it was caused.
set -euo pipefail
source "$(dirname "$0")/audio_lib.sh"
audio_require
source "$(dirname "$0")/game_lib.sh"
log=$GAME_LOG
point() { xdotool mousemove "$1" "$2"; }
press() { xdotool click "${1:-1}"; }
screenshot() { import -window root "$1"; }
region() { import -window root -crop "$3x$4+$1+$2" -depth 8 rgb:- | md5sum; }
layout_x=$LAYOUT_X layout_y=$LAYOUT_Y
source "$(dirname "$0")/../e2e/choice_lib.sh"
board_left=$((layout_x + board_x)) board_top=$((layout_y + board_y))

pulse_start
capture_start joined_game
open_game 4
choose "Počet dílků" "4 dílky (4 × 1)"
choose "Spojovat dílky" ""
[[ $(last_board | cut -d' ' -f1-4) == "4 1 1 1" ]] || audio_fail "the choice built $(last_board)"
pieces=$(deal)
((pieces == 4)) || audio_fail "a deal of $pieces pieces"

# Where each piece is: "home x y", "at x y", size and grip (its cell's centre) from the deal's
# report, kept up to date from the report of each release.
declare -a hx hy ax ay w h gx gy
while read -r _ n _ hx_ hy_ _ ax_ ay_ _ w_ h_ _ gx_ gy_; do
  hx[n]=$hx_ hy[n]=$hy_ ax[n]=$ax_ ay[n]=$ay_ w[n]=$w_ h[n]=$h_ gx[n]=$gx_ gy[n]=$gy_
done < <(grep '^piece ' "$log" | tail -n 4)
moved() { while read -r n x y; do ax[n]=$x ay[n]=$y; done < <(last_group); }
# Drags piece $1 by its grip so that its top-left goes to ($2, $3), and waits for sound $4.
drag_to() {
  pick_and_drop $((ax[$1] + gx[$1])) $((ay[$1] + gy[$1])) $(($2 + gx[$1])) $(($3 + gy[$1])) "$4"
  moved
}
fits() {  # whether piece 3 can be dragged to where it fits beside piece 2
  local x=$((ax[2] + hx[3] - hx[2])) y=$((ay[2] + hy[3] - hy[2]))
  ((x >= board_left && x + w[3] <= board_left + board_width - 1 && y >= board_top &&
    y + h[3] <= board_top + board_height - 1))
}

from=$(capture_frames)
picks=0 drops=0 fixes=0
if ! fits; then
  # Piece 3, on top, goes to a corner off piece 2's grip, and piece 2 to the top-left corner,
  # where 3 then fits beside it.
  right=$((board_left + board_width - w[3] - 1)) bottom=$((board_top + board_height - h[3] - 1))
  for corner in "$right $bottom" "$right $board_top" "$board_left $bottom"; do
    read -r x y <<<"$corner"
    px=$((ax[2] + gx[2])) py=$((ay[2] + gy[2]))
    ((px >= x && px < x + w[3] && py >= y && py < y + h[3])) || break
  done
  drag_to 3 "$x" "$y" DROP
  drag_to 2 "$board_left" "$board_top" DROP
  drops=2
fi
fits || audio_fail "piece 3 cannot fit beside piece 2 on the board"
drag_to 3 $((ax[2] + hx[3] - hx[2] + 1)) $((ay[2] + hy[3] - hy[2] - 1)) DROPFIX
[[ $(last_group | cut -d' ' -f1 | tr '\n' ' ') == "2 3 " ]] || audio_fail "pieces 2 and 3 did not join: $(last_group | tr '\n' ' ')"
# The pair home as one: a single DROPFIX.
drag_to 3 $((hx[3] + 2)) $((hy[3] - 1)) DROPFIX
for n in 1 0; do drag_to "$n" $((hx[n] - 1)) $((hy[n] + 2)) DROPFIX; done
fixes=4
expect_won_and_heard
alive
echo "joined_game: ok (4 pieces, 2 and 3 joined and taken home as one: $picks PICK, $drops DROP, $fixes DROPFIX and the APLAUS heard whole)"
