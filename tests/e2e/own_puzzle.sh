#!/usr/bin/env bash
# A puzzle of an own PNG: the grid follows the picture's proportions, a deal scatters the pieces,
# a piece dragged home snaps there; "Nová hra" picks again from the same own folder, so the
# browser shows that folder after the game. Leaves screenshots of the browsed folder and of the
# game (own_browser.png, own_puzzle.png) for the README.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-own-puzzle.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/own_puzzle.log
export log

# Photo-like pictures of the program's own media: 768x1024 makes a grid of 6 x 8, 800x800 one
# of 8 x 8, 1280x720 one of 8 x 4.
album=$(dirname "$PROHLIZEC_BIN")/Brunety
folder="$work/Na chatě"
mkdir "$folder"
convert "$album/Bruneta05.jpm" "$folder/Chata 1.png"
cp "$album/Bruneta04.jpm" "$folder/Chata 2.jpg"
convert "$album/Bruneta08.jpm" "$folder/Chata 10.png"

source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"
layout_x=$(((1280 - layout_width) / 2)) layout_y=$(((800 - layout_height) / 2))
region() { import -window root -crop "$1" -depth 8 rgb:- | md5sum; }
count() { grep -c "$1" "$log" || true; }
export -f region count

click_menu() {  # as a user does: into the image until it lights, then a click
  local x=$2 y=$3 w=$4 h=$5 rect unlit cx cy
  rect="${w}x${h}+$((layout_x + x))+$((layout_y + y))"
  cx=$((layout_x + x + w / 2)) cy=$((layout_y + y + h / 2))
  unlit=$(unlit_digest "$rect" $((layout_x + 100)) $((layout_y + 580))) || fail "\"$1\" never held still"
  wait_for "xdotool mousemove $cx $((cy + (RANDOM % 3) - 1)); [[ \$(region $rect) != '$unlit' ]]" 5 ||
    fail "\"$1\" did not light"
  xdotool click 1
}
deal() {  # prints the number of pieces dealt
  local before
  before=$(count '^piece ')
  click_menu "Zamíchat" $menu_zamichej
  wait_for '[[ $(count "^piece ") -gt '"$before"' ]]' 10 || fail "the deal printed no pieces"
  wait_for 'n=$(count "^piece "); sleep 0.3; [[ $n -eq $(count "^piece ") ]]' 5
  echo $(($(count '^piece ') - before))
}

start_viewer "$folder"
await_viewer "label 1/3"
grep -qx "list Chata 1.png|Chata 2.jpg|Chata 10.png" "$log" || fail "the folder lists $(grep ^list "$log")"
browser=$win
# Painted: the view reported its picture, and the window holds still.
wait_for 'grep -qx "picture painted" "$log"' 10 || fail "the view painted no picture"
read -r x y w h <<<"$(window_box "$browser")"
still_digest "${w}x${h}+$x+$y" >/dev/null || fail "the browser never held still"
import -window root -crop "${w}x${h}+$x+$y" +repage "$E2E_OUT/own_browser.png"
xdotool mousemove --window "$browser" $button_puzzle click 1
game_window() {
  local w
  for w in $(viewer_windows); do
    [[ $w != "$browser" ]] && xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1280x800' && return 0
  done
  return 1
}
export -f game_window; export browser
wait_for game_window 15 || fail "the puzzle button opened no game for an own picture: $(tail -3 "$log.err")"
# The assembled board is painted: reported, and holding still.
board_rect="${board_width}x${board_height}+$((layout_x + board_x))+$((layout_y + board_y))"
wait_for 'grep -qx board-visible "$log"' 10 || fail "the game window painted no board"
still_digest "$board_rect" >/dev/null || fail "the assembled board never held still"

# The piece on top (dealt last) far enough from home is dragged there.
for attempt in 1 2 3; do
  pieces=$(deal)
  [[ $pieces -eq 48 ]] || fail "a 768x1024 picture dealt $pieces pieces, not 6 x 8"
  read -r _ index _ hx hy _ ax ay _ _ _ _ gx gy <<<"$(grep '^piece ' "$log" | tail -1)"
  sx=$((ax + gx)) sy=$((ay + gy)) tx=$((hx + gx)) ty=$((hy + gy))
  (((sx - tx) ** 2 + (sy - ty) ** 2 >= 400)) && break
done
loose_before=$(count '^loose ')
drag_slowly "$sx" "$sy" "$tx" "$ty"
wait_for '[[ $(count "^loose ") -gt '"$loose_before"' ]]' 5 || fail "the release on the board was not seen"
loose=$(grep '^loose ' "$log" | tail -1 | cut -d' ' -f2)
[[ $loose -eq 47 ]] || fail "piece $index dropped on its home: $loose pieces still loose, expected 47"
still_digest "$board_rect" >/dev/null || fail "the board never held still after the drop"
import -window root -crop "800x600+$layout_x+$layout_y" +repage "$E2E_OUT/own_puzzle.png"

# A new game stays in the own folder.
boards=$(count '^board ')
click_menu "Nová hra" $menu_novy
# The deal below is the new board's.
wait_for '[[ $(count "^board ") -gt '"$boards"' ]]' 10 || true
pieces=$(deal)
[[ $pieces -eq 48 || $pieces -eq 64 || $pieces -eq 32 ]] || fail "the new game dealt $pieces pieces: no picture of the own folder"
click_menu "Konec" $menu_konec
wait_for '! game_window' 10 || fail "\"Konec\" did not close the game"
wait_for 'grep "^label " "$log" | tail -1 | grep -qx "label [123]/3"' 10 ||
  fail "after the game the browser shows $(grep '^label ' "$log" | tail -1), not the own folder"
kill -0 "$viewer" || fail "the viewer died"
echo "own puzzle: ok"
