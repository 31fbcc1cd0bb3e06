#!/usr/bin/env bash
# A whole game of a picture whose cells fill it exactly (Blondyna08: 400x300, 8 x 6 cells of 50),
# every piece dragged home by real input. The outlines' last column and row lie one pixel beyond
# the picture; on the finished board they show the picture's edge pixels again, with no white
# line along the right or the bottom edge.
set -euo pipefail

log=$E2E_OUT/game_finished.log
start_viewer
trap stop_viewer EXIT
export log viewer

alive() { kill -0 "$viewer" 2>/dev/null || fail "the viewer died: $(tail -5 "$log.err")"; }
export -f alive
source "$(dirname "$0")/game_lib.sh"

await_viewer "label 1/9"
browser=$win
for expected in 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$browser" $button_vpred click 1
  wait_for "grep -qx 'label $expected/9' \"\$log\"" 10 || { alive; fail "the next button did not show $expected/9"; }
done
open_game
pieces=$(deal)
[[ $pieces -eq 48 ]] || fail "Blondyna08 (400x300) dealt $pieces pieces, not 8 x 6"

# From the top of the drawing order down, each piece is the topmost loose one when its turn
# comes, so a press on its grip point picks it.
mapfile -t report < <(grep '^piece ' "$log" | tail -n "$pieces")
for ((k = pieces - 1; k >= 0; k--)); do
  read -r _ _ _ hx hy _ ax ay _ _ _ _ gx gy <<<"${report[k]}"
  loose_before=$(count '^loose ')
  drag_slowly $((ax + gx)) $((ay + gy)) $((hx + gx)) $((hy + gy))
  wait_for '[[ $(count "^loose ") -gt '"$loose_before"' ]]' 5 || { alive; fail "the release of piece $k was not seen"; }
  [[ $(grep '^loose ' "$log" | tail -1) == "loose $k" ]] || fail "piece $k did not snap home: $(grep '^loose ' "$log" | tail -1)"
done

# The cut picture's box on screen, from the pieces' homes and sizes: its last column and row
# are the outlines' own, one beyond the picture.
read -r left top right bottom <<<"$(printf '%s\n' "${report[@]}" |
  awk '{ l = (NR == 1 || $4 < l) ? $4 : l; t = (NR == 1 || $5 < t) ? $5 : t
         r = ($4 + $10 - 1 > r) ? $4 + $10 - 1 : r; b = ($5 + $11 - 1 > b) ? $5 + $11 - 1 : b }
       END { print l, t, r, b }')"
box="$((right - left + 1))x$((bottom - top + 1))+$left+$top"
wait_for 'a=$(region '"$box"'); sleep 0.3; [[ $a == $(region '"$box"') ]]' 5 || fail "the finished board never settled"
import -window root -crop "$box" +repage "$E2E_OUT/game_finished.png"
colours() { pixels "$1" | cut -d' ' -f3; }
[[ $(colours "1x$((bottom - top + 1))+$right+$top") == $(colours "1x$((bottom - top + 1))+$((right - 1))+$top") ]] ||
  fail "the finished picture's right edge (x=$right) is not the picture's last column: $(colours "1x5+$right+$top" | tr '\n' ' ')"
[[ $(colours "$((right - left + 1))x1+$left+$bottom") == $(colours "$((right - left + 1))x1+$left+$((bottom - 1))") ]] ||
  fail "the finished picture's bottom edge (y=$bottom) is not the picture's last row: $(colours "5x1+$left+$bottom" | tr '\n' ' ')"
alive
echo "game finished: ok (48 pieces home, no line along the right and bottom edges)"
