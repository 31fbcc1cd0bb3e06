#!/usr/bin/env bash
# One game through the real executable: the puzzle button opens the full-screen game, a
# double-click on a lit menu image gives its command once, a lit "deal" scatters the pieces,
# one piece dragged onto its home snaps there (it is fixed and drawn at home), a held piece
# keeps the pointer where it can follow and is let go of when F1 opens the promotional screen
# over it, "end" returns to the browser, which shows the picture played again.
# With PROHLIZEC_E2E=1 the viewer prints "label <text>" for the position label, one
# "piece ..." line per piece after a deal and "loose <n>" after each release on the board.
set -euo pipefail

log=$E2E_OUT/game.log
start_viewer
trap stop_viewer EXIT
export log viewer

alive() { kill -0 "$viewer" 2>/dev/null || fail "the viewer died: $(tail -5 "$log.err")"; }
shot() { import -window root "$1"; }
# The colour of one pixel of a screenshot, as RRGGBB.
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info:; }
export -f alive
source "$(dirname "$0")/game_lib.sh"

await_viewer "label 1/9"
browser=$win
labels_before=$(count '^label ')

# The puzzle button, on the title panel.
open_game

# A double-click on a lit menu image gives its command once: one deal, and a preview that
# lasts (the second press arrives as a double-click, on the board once the preview image hides).
deals() { grep -c '^piece 0 ' "$log" || true; }
# Waits until the board on screen has stayed the same for half a second, and prints it.
settled_board() {
  local a b
  for _ in $(seq 20); do
    a=$(region "$board_rect"); sleep 0.5; b=$(region "$board_rect")
    [[ $a == "$b" ]] && { echo "$a"; return 0; }
  done
  return 1
}
export -f deals
opened=$(settled_board) || fail "the assembled board never settled"
deals_before=$(deals)
click_menu "Zamíchat" $menu_zamichej 2
wait_for '[[ $(deals) -gt '"$deals_before"' ]]' 10 || { alive; fail "a double-click on \"Zamíchat\" dealt nothing"; }
wait_for 'n=$(count "^piece "); sleep 0.5; [[ $n -eq $(count "^piece ") ]]' 5
[[ $(deals) -eq $((deals_before + 1)) ]] ||
  fail "a double-click on \"Zamíchat\" dealt $(($(deals) - deals_before)) times"
wait_for '[[ $(region '"$board_rect"') != "'"$opened"'" ]]' 10 || fail "the deal never showed on the board"
dealt=$(settled_board) || fail "the dealt board never settled"
click_menu "Náhled" $menu_ukaz 2
wait_for '[[ $(region '"$board_rect"') != "'"$dealt"'" ]]' 4 ||
  fail "a double-click on \"Náhled\" showed no preview (ended by its own second press?)"
wait_for '[[ $(region '"$board_rect"') == "'"$dealt"'" ]]' 15 || fail "the preview did not end with the pieces where they lay"

# A piece to drag: one whose grip point (the cell centre, inside the outline) no later piece's
# rectangle covers where it lies, with a probe point near the grip (still inside the outline)
# that no later piece covers where it lies and no other piece covers at home, so the snapped
# piece shows there. Prints: index gripX gripY homeGripX homeGripY probeDX probeDY.
choose_piece() {
  grep '^piece ' "$log" | tail -n "$1" | awk '{
      n = $2; hx[n] = $4; hy[n] = $5; ax[n] = $7; ay[n] = $8; w[n] = $10; h[n] = $11; gx[n] = $13; gy[n] = $14
      if (n + 1 > count) count = n + 1
    }
    function covered(px, py, from, skip,   j) {
      for (j = from; j < count; j++)
        if (j != skip && px >= ax[j] && px < ax[j] + w[j] && py >= ay[j] && py < ay[j] + h[j]) return 1
      return 0
    }
    END {
      for (i = count - 1; i >= 0; i--) {
        sx = ax[i] + gx[i]; sy = ay[i] + gy[i]; tx = hx[i] + gx[i]; ty = hy[i] + gy[i]
        if ((sx - tx) ^ 2 + (sy - ty) ^ 2 < 400 || covered(sx, sy, i + 1, i)) continue
        # The cell centre itself comes first: a blank of a neighbour reaches at most 0.45 of a
        # cell inward and edge lines run along the outline, so within 2 pixels of the centre
        # the probe shows the picture of the piece itself, never its edge line or the board.
        split("0 -2 2", offsets, " ")
        for (a = 1; a <= 3; a++)
          for (b = 1; b <= 3; b++) {
            ox = offsets[a]; oy = offsets[b]
            if (!covered(sx + ox, sy + oy, i + 1, i) && !covered(tx + ox, ty + oy, 0, i)) {
              print i, sx, sy, tx, ty, ox, oy; exit
            }
          }
      }
    }'
}

# Deals until some piece suits (nearly always the first deal).
choice='' pieces=0
for attempt in 1 2 3; do
  pieces=$(deal)
  [[ $pieces -ge 2 ]] || fail "a deal of $pieces pieces"
  choice=$(choose_piece "$pieces")
  [[ -n "$choice" ]] && break
done
[[ -n "$choice" ]] || fail "three deals left no piece uncovered with its home uncovered (see $log)"
read -r index sx sy tx ty ox oy <<<"$choice"
settled_board >/dev/null || fail "the dealt board never settled"
shot "$E2E_OUT/dealt.png"
colour=$(pixel "$E2E_OUT/dealt.png" $((sx + ox)) $((sy + oy)))

# Drag it by its grip point onto its home grip point in small steps.
loose_before=$(count '^loose ')
drag_slowly "$sx" "$sy" "$tx" "$ty"
wait_for '[[ $(count "^loose ") -gt '"$loose_before"' ]]' 5 || { alive; fail "the release on the board was not seen"; }
loose=$(grep '^loose ' "$log" | tail -1 | cut -d' ' -f2)
[[ $loose -eq $((pieces - 1)) ]] ||
  fail "piece $index dropped on its home: $loose of $pieces pieces still loose (expected $((pieces - 1)))"
wait_for 'shot "$E2E_OUT/snapped.png"; [[ $(pixel "$E2E_OUT/snapped.png" $((tx + ox)) $((ty + oy))) == "$colour" ]]' 5 || true
at_home=$(pixel "$E2E_OUT/snapped.png" $((tx + ox)) $((ty + oy)))
[[ $at_home == "$colour" ]] ||
  fail "piece $index snapped but its home ($((tx + ox)), $((ty + oy))) shows $at_home, not the piece's $colour"
convert "$E2E_OUT/snapped.png" -crop "800x600+$layout_x+$layout_y" +repage "$E2E_OUT/game.png"

# While a piece is held the pointer stays where the piece can follow it: dragged far left of
# the board, it is held at the board's left edge plus the grip offset.
top=$(grep '^piece ' "$log" | tail -n "$pieces" | awk -v skip="$index" '$2 != skip' | tail -1)
read -r _ _ _ _ _ _ px py _ _ _ _ pgx pgy <<<"$top"
board_left=$((layout_x + board_x))
xdotool mousemove $((px + pgx)) $((py + pgy))
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((px + pgx - (px - board_left + 150) * step / 5)) $((py + pgy))
  sleep 0.05
done
wait_for '[[ $(pointer_at | cut -d" " -f1) -eq $((board_left + pgx)) ]]' 5 || true
held_x=$(xdotool getmouselocation | sed 's/^x:\([0-9]*\) .*/\1/')
xdotool mouseup 1
[[ $held_x -eq $((board_left + pgx)) ]] ||
  fail "a held piece dragged past the board's left edge left the pointer at x=$held_x, expected $((board_left + pgx))"

# F1 over a held piece: the promotional screen takes the pointer and the button's release, so
# the piece is let go of as the screen opens; once it is closed the pointer is free again.
promotional_screen() {
  local w
  for w in $(viewer_windows); do xdotool getwindowgeometry "$w" | grep -q 'Geometry: 640x480' && return 0; done
  return 1
}
export -f promotional_screen
xdotool mousemove $((board_left + pgx)) $((py + pgy))
sleep 0.2
xdotool mousedown 1
xdotool mousemove $((board_left + pgx + 20)) $((py + pgy))
sleep 0.2
loose_before=$(count '^loose ')
xdotool key F1
wait_for promotional_screen 10 || { xdotool mouseup 1; alive; fail "F1 over the game showed no promotional screen"; }
wait_for '[[ $(count "^loose ") -gt '"$loose_before"' ]]' 5 || { xdotool mouseup 1; fail "F1 over a held piece did not let go of it"; }
xdotool mouseup 1
xdotool key Escape
wait_for '! promotional_screen' 10 || fail "Escape did not close the promotional screen"
# Onto the backdrop and into "Konec" (the menu column, off the piece's reach) until it lights and
# stays so: by then the viewer has handled the moves, and a pointer still held would have been
# put back (and "Konec" gone dark with it).
light_menu "Konec" $menu_konec || true
read -r kx ky kw kh <<<"$menu_konec"
still_digest "${kw}x${kh}+$((layout_x + kx))+$((layout_y + ky))" >/dev/null || true
read -r at_x at_y <<<"$(pointer_at)"
((at_x >= layout_x + kx && at_x < layout_x + kx + kw && at_y >= layout_y + ky && at_y < layout_y + ky + kh)) ||
  fail "after F1 over a held piece the pointer is still held: $(xdotool getmouselocation)"
xdotool click 1
wait_for '! game_window >/dev/null' 10 || { alive; fail "\"Konec\" did not close the game"; }
wait_for '[[ $(count "^label ") -gt '"$labels_before"' ]]' 10 || { alive; fail "the browser did not reload the picture after the game"; }
last=$(grep '^label ' "$log" | tail -1)
[[ $last == "label 1/9" ]] || fail "after the game the browser shows \"$last\", expected \"label 1/9\""
alive
echo "game: ok ($pieces pieces, piece $index snapped)"
