#!/usr/bin/env bash
# The viewer on a real Wayland compositor (headless sway, started by run.sh), driven by our virtual
# pointer: the first picture and the next one on screen, the window dragged by its title panel
# (with the left and the right button) and resized by its edge, a second start that hands the
# running copy the launcher's activation token and so gives it the focus, a game (deal, a piece
# dragged home and snapped, a piece held with the pointer confined to the board), the maximize
# button where sway refuses to maximize, and the close button.
# With PROHLIZEC_E2E=1 the viewer prints "label <text>" for the position label, one "piece ..."
# line per piece after a deal, "loose <n>" after each release on the board and "pointer confined"
# when the compositor holds the pointer for a piece.
set -euo pipefail
[[ -n ${E2E_TRACE:-} ]] && PS4='+ $(date +%s.%N | cut -c7-14) ' && set -x
read -ra as_user <<<"$AS_USER"
log=$E2E_OUT/wayland.log err=$E2E_OUT/wayland.err

source "$(dirname "$0")/lib.sh"
start_input
PROHLIZEC_E2E=1 QT_QPA_PLATFORM=wayland "${as_user[@]}" "$PROHLIZEC_BIN" >"$log" 2>"$err" &
viewer=$!
trap 'kill "$viewer" 2>/dev/null || true; kill "$INPUT_PID" 2>/dev/null || true' EXIT
alive() { kill -0 "$viewer" 2>/dev/null || fail "the viewer died: $(tail -3 "$err")"; }


wait_for 'grep -qx "label 1/9" "$log" && grep -qx first-picture "$log" && [[ -n $(window browser) ]]' 30 ||
  { alive; fail "the browser never showed picture 1/9"; }

# ---- the browser: the picture shown is the album's picture --------------------------------
# Compares the middle of the picture view (a 120-pixel square) with the middle of the picture
# file, scaled as the view shows it: fitted, shrunk but never enlarged. Waits up to 5 s for it.
shows_picture() {
  local file=$1 why
  wait_for 'why=$(view_matches "$file")' 5 || { echo "$why"; return 1; }
}
view_matches() {
  local file=$1 x y w h vw vh pw ph side
  read -r x y w h _ <<<"$(window browser)"
  input move $((x + 90)) $((y + h - 60))  # on the picture list, off the view
  grim "$E2E_OUT/browser.png"
  vw=$((w - 189)) vh=$((h - 33 - 32 - 1))  # beside the left panel and splitter, between the panels
  read -r pw ph <<<"$(identify -format '%w %h' "jpg:$file")"
  side=$(awk -v vw="$vw" -v vh="$vh" -v pw="$pw" -v ph="$ph" \
    'BEGIN { s = vw / pw; if (vh / ph < s) s = vh / ph; if (s > 1) s = 1; print int(120 / s) }')
  local shown wanted
  shown=$(mean_colour "$E2E_OUT/browser.png" $((x + 189 + vw / 2)) $((y + 34 + vh / 2)) 120 120)
  wanted=$(mean_colour "jpg:$file" $((pw / 2)) $((ph / 2)) "$side" "$side")
  read -r r1 g1 b1 <<<"$shown"
  read -r r2 g2 b2 <<<"$wanted"
  local d
  for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do
    ((d <= 12 && d >= -12)) || { echo "the view shows $shown where $(basename "$file") has $wanted"; return 1; }
  done
}
album=$(dirname "$PROHLIZEC_BIN")/Blondyny
why=$(shows_picture "$album/Blondyna01.jpm") || fail "first picture: $why"

read -r x y w h _ <<<"$(window browser)"
labels=$(count '^label ')
click $((x + 43 + 17)) $((y + 17))  # "vpred": 35x32 at (43, 1)
wait_for '[[ $(count "^label ") -gt '"$labels"' ]]' 10 || { alive; fail "the next button set no label"; }
[[ $(grep '^label ' "$log" | tail -1) == "label 2/9" ]] || fail "next: $(grep '^label ' "$log" | tail -1)"
why=$(shows_picture "$album/Blondyna02.jpm") || fail "next picture: $why"

# ---- moving and resizing the window ---------------------------------------------------------
# The compositor alone can move or resize a window here, and it follows the pointer only from the
# moment the viewer's request reaches it. So after the press the pointer is nudged a pixel at a
# time until the window follows; from there it goes (dx, dy) further in steps, each once the
# window has caught up with the one before (sway 1.7 sets a floating window back to the size of
# the viewer's latest frame, so a resize outrunning the viewer would end short), and is released.
# A window that does not follow the pointer fails the caller's check of where it ended.
# KIND is "move" or "widen" (by the right edge). Sets TAKEN to the window's "x y w h" when the
# compositor had taken over.
system_drag() {
  local kind=$1 px=$2 py=$3 dx=$4 dy=$5 before now i step x y w h
  local ux=$(((dx > 0) - (dx < 0))) uy=$(((dy > 0) - (dy < 0)))
  before=$(window browser | cut -d' ' -f1-4)
  input move "$px" "$py"
  input down
  for ((i = 0; i < 40; i++)); do
    px=$((px + ux)) py=$((py + uy))
    input move "$px" "$py"
    now=$(window browser | cut -d' ' -f1-4)
    [[ $now != "$before" ]] && break
    sleep 0.1
  done
  if ((i == 40)); then
    input up
    fail "the window did not follow a press and drag at ($2, $3) at all"
  fi
  # Settled where the pointer rests now.
  while sleep 0.2; [[ $(window browser | cut -d' ' -f1-4) != "$now" ]]; do now=$(window browser | cut -d' ' -f1-4); done
  TAKEN=$now
  read -r x y w h <<<"$now"
  local sx sy expected held tries
  for step in 1 2 3 4 5 6; do
    sx=$((dx * step / 6)) sy=$((dy * step / 6))
    if [[ $kind == move ]]; then expected="$((x + sx)) $((y + sy)) $w $h"; else expected="$x $y $((w + sx)) $h"; fi
    # The pointer is put in its place again until the window has held the step's place for three
    # looks in a row: the compositor takes the size of a late frame of the viewer's over the
    # pointer's.
    held=0 tries=0
    while ((held < 3 && tries < 100)); do
      input move $((px + sx)) $((py + sy))
      sleep 0.1
      if [[ $(window browser | cut -d' ' -f1-4) == "$expected" ]]; then held=$((held + 1)); else held=0; fi
      tries=$((tries + 1))
    done
  done
  input up
}

# Dragged by the title panel between the two button groups, the window moves by the pointer's
# distance.
read -r x y w h _ <<<"$(window browser)"
system_drag move $((x + 260)) $((y + 16)) -50 -30
read -r x y _ <<<"$TAKEN"
ex=$((x - 50)) ey=$((y - 30))
near() { read -r x1 y1 _ <<<"$(window browser)"; ((x1 - ex <= 2 && ex - x1 <= 2 && y1 - ey <= 2 && ey - y1 <= 2)); }
wait_for near 5 || fail "dragging the title panel by (-50, -30) moved the window from ($x, $y) to ($(window browser | cut -d' ' -f1,2))"

# Dragged by the right button, it moves too (the compositor's move ends with any button's
# release), and it stays where it was left when the pointer moves on.
read -r x y _ <<<"$(window browser)"
input move $((x + 260)) $((y + 16))
input down right
for ((i = 1; i <= 30; i++)); do input move $((x + 260 - 2 * i)) $((y + 16 + i)); done
input up right
wait_for '[[ $(window browser | cut -d" " -f1,2) != "$x $y" ]]' 5 || fail "a right-button drag of the panel did not move the window"
left=$(window browser | cut -d' ' -f1,2)
input move $((x + 500)) $((y + 300))
input move $((x + 520)) $((y + 330))
sleep 0.5
[[ $(window browser | cut -d' ' -f1,2) == "$left" ]] || fail "after a right-button drag the window followed the pointer to $(window browser)"

# Its right edge, dragged 80 pixels out, widens it by as much.
read -r x y w h _ <<<"$(window browser)"
system_drag widen $((x + w - 2)) $((y + h / 2)) 80 0
read -r _ _ w _ <<<"$TAKEN"
wait_for '[[ $(window browser | cut -d" " -f3) -eq '$((w + 80))' ]]' 5 ||
  fail "the right edge dragged by 80 made the window $(window browser | cut -d' ' -f3) wide, expected $((w + 80))"

# ---- a second start focuses the first -------------------------------------------------------
# A launcher window takes the focus; clicked, it obtains an activation token, as a desktop's
# launcher does, and starts the second copy with it.
input launcher
wait_for '[[ $(window launcher e2e-launcher) == "1170 730 100 60 focused" ]]' 5 ||
  fail "the launcher window is not in its place with the focus: $(window launcher e2e-launcher)"
# The compositor may still be placing the launcher when the first click comes: click again.
for ((i = 0; i < 20; i++)); do
  click 1220 760
  input_or_error token
  [[ $REPLY == token* ]] && break
  sleep 0.2
done
[[ $REPLY == token* ]] || fail "the launcher got no token: $REPLY"
token=${REPLY#token }
XDG_ACTIVATION_TOKEN=$token timeout 20 "${as_user[@]}" "$PROHLIZEC_BIN" || fail "the second start exited with $?"
wait_for '[[ $(window browser | cut -d" " -f5) == focused ]]' 10 ||
  fail "after a second start with an activation token the running copy is not focused"
[[ $(windows | wc -l) -eq 1 ]] || fail "the second start left a window: $(windows)"
input close-launcher

# ---- the game -------------------------------------------------------------------------------
read -r x y w h _ <<<"$(window browser)"
click $((x + 172 + 17)) $((y + 17))  # "puzzle": 35x32 at (172, 1)
wait_for '[[ $(window game | cut -d" " -f3,4) == "1280 800" ]] && grep -qx board-visible "$log"' 20 ||
  { alive; fail "the puzzle button opened no full-screen game"; }
source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"  # the layout's numbers
layout_x=$(((1280 - layout_width) / 2)) layout_y=$(((800 - layout_height) / 2))
board_left=$((layout_x + board_x))

# Moves into a menu image (layout position and size) until it lights, then clicks it. Only the
# image's left part is compared: the compositor draws the pointer into every screenshot.
click_menu() {
  local name=$1 mx=$((layout_x + $2)) my=$((layout_y + $3)) mw=$4 mh=$5 unlit
  input move $((layout_x + 100)) $((layout_y + 580))  # on the backdrop, off every menu image
  # Unlit once the pointer is off it: it reads the same twice in a row.
  wait_for 'unlit=$(region $((mx + 4)) "$my" $((mw / 2 - 16)) "$mh"); sleep 0.3
    [[ $unlit == $(region $((mx + 4)) "$my" $((mw / 2 - 16)) "$mh") ]]' 5 || fail "\"$name\" never held still"
  local cx=$((mx + mw / 2)) cy=$((my + mh / 2)) i
  for ((i = 0; i < 50; i++)); do
    input move "$cx" $((cy + i % 3 - 1))
    [[ $(region $((mx + 4)) "$my" $((mw / 2 - 16)) "$mh") != "$unlit" ]] && break
    sleep 0.1
  done
  ((i < 50)) || fail "\"$name\" did not light with the pointer inside it"
  input down
  input up
}
away() { input move $((layout_x + 100)) $((layout_y + 580)); }
# Waits until the board reads the same twice in a row, 0.3 s apart.
board_still() {
  local first board="$board_left $((layout_y + board_y)) $board_width $board_height"
  wait_for 'first=$(region $board); sleep 0.3; [[ $first == $(region $board) ]]' 10
}

# Picks up the piece under (x, y): the viewer asks the compositor to hold the pointer on the
# board, and the compositor confirms before the pointer moves on.
pick_up() {
  local confined
  confined=$(count '^pointer confined$')
  input move "$1" "$2"
  input down
  wait_for '[[ $(count "^pointer confined$") -gt '"$confined"' ]]' 10 ||
    { alive; fail "a piece picked up at ($1, $2): the compositor never confined the pointer"; }
}

# Deal, and choose a piece whose grip point (its cell's centre) no later piece covers where it
# lies, and whose home grip point no other piece covers. Prints: index gripX gripY homeX homeY.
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
        if ((sx - tx) ^ 2 + (sy - ty) ^ 2 < 400 || covered(sx, sy, i + 1, i) || covered(tx, ty, 0, i)) continue
        print i, sx, sy, tx, ty; exit
      }
    }'
}
choice='' pieces=0
for attempt in 1 2 3; do
  before=$(count '^piece ')
  click_menu "Zamíchat" $menu_zamichej
  wait_for '[[ $(count "^piece ") -gt '"$before"' ]]' 10 || { alive; fail "the deal printed no pieces"; }
  wait_for 'n=$(count "^piece "); sleep 0.3; [[ $n -eq $(count "^piece ") ]]' 5
  pieces=$(($(count '^piece ') - before))
  choice=$(choose_piece "$pieces")
  [[ -n $choice ]] && break
done
[[ -n $choice ]] || fail "three deals left no piece uncovered with its home uncovered (see $log)"
read -r index sx sy tx ty <<<"$choice"
away
board_still || fail "the dealt board never held still"
grim "$E2E_OUT/dealt.png"
colour=$(pixel "$E2E_OUT/dealt.png" "$sx" "$sy")

# Dragged by its grip onto its home, it snaps: one piece fewer is loose, and it shows at home.
loose_before=$(count '^loose ')
pick_up "$sx" "$sy"
for step in 1 2 3 4 5 6 7 8; do
  input move $((sx + (tx - sx) * step / 8)) $((sy + (ty - sy) * step / 8))
  sleep 0.03
done
input up
wait_for '[[ $(count "^loose ") -gt '"$loose_before"' ]]' 5 || { alive; fail "the release on the board was not seen"; }
loose=$(grep '^loose ' "$log" | tail -1 | cut -d' ' -f2)
((loose == pieces - 1)) || fail "piece $index dropped on its home: $loose of $pieces pieces loose"
away
wait_for 'grim "$E2E_OUT/snapped.png"; [[ $(pixel "$E2E_OUT/snapped.png" "$tx" "$ty") == "$colour" ]]' 5 ||
  fail "piece $index snapped but its home ($tx, $ty) does not show its colour $colour"

# The top loose piece, held and dragged far left of the board: the compositor keeps the pointer
# where the piece can follow it (the piece's left edge on the board's), so a move back to the
# right carries the piece with it at once. Unconfined, the pointer would wander off over the menu
# while the piece waited at the edge.
read -r _ _ _ _ _ _ px py _ _ _ _ pgx pgy <<<"$(grep '^piece ' "$log" | tail -n "$pieces" | awk -v skip="$index" '$2 != skip' | tail -1)"
held_colour=$(pixel "$E2E_OUT/snapped.png" $((px + pgx)) $((py + pgy)))
pick_up $((px + pgx)) $((py + pgy))
for step in 1 2 3 4 5; do
  input move $((px + pgx - (px - board_left + 150) * step / 5)) $((py + pgy))
  sleep 0.03
done
input rel 60 0
input up
away
wait_for 'grim "$E2E_OUT/held.png"; [[ $(pixel "$E2E_OUT/held.png" $((board_left + 60 + pgx)) $((py + pgy))) == "$held_colour" ]]' 5 ||
  fail "a piece held past the board's left edge and moved back by 60 did not follow: the pointer was not confined"
! grep -q "Setting cursor position is not possible" "$err" || fail "the viewer tried to move the pointer itself"

labels=$(count '^label ')
click_menu "Konec" $menu_konec
wait_for '[[ -z $(window game) ]]' 10 || { alive; fail "\"Konec\" did not close the game"; }
wait_for '[[ $(count "^label ") -gt '"$labels"' ]]' 10 || { alive; fail "the browser did not reload its picture after the game"; }

# ---- maximize, refused ------------------------------------------------------------------------
# sway keeps a floating window's size when it asks to be maximized: the button keeps its
# maximize image and hint, as the window's state says (it reports each image and hint it shows).
read -r x y w h _ <<<"$(window browser)"
maximize="$((x + w - 4 - 82)) $((y + 4 + 1)) 35 32"  # "maximize": 35x32, 82 from the panel's right end
input move $((x + 260)) $((y + 16))  # the bare panel: the button normal
wait_for 'normal=$(region $maximize); sleep 0.3; [[ $normal == $(region $maximize) ]]' 5 || fail "the maximize button never held still"
click $((x + w - 4 - 82 + 17)) $((y + 4 + 17))
input move $((x + 260)) $((y + 16))
last_report() { grep '^maximize button ' "$log" | tail -1; }
wait_for '[[ $(region '"$maximize"') == "$normal" && $(last_report) == "maximize button 18 Maximalizovat" ]]' 10 ||
  { alive; fail "sway did not maximize the window ($(window browser)), yet the button shows another image or says \"$(last_report)\""; }
[[ $(window browser | cut -d' ' -f1-4) == "$x $y $w $h" ]] || fail "sway maximized the window after all: $(window browser)"

# ---- close ------------------------------------------------------------------------------------
read -r x y w h _ <<<"$(window browser)"
click $((x + w - 38 + 17)) $((y + 17))  # "exit": 35x32, 38 from the right edge
wait_for '! kill -0 "$viewer" 2>/dev/null' 10 || fail "the close button did not end the viewer"
wait "$viewer" || fail "the viewer ended with $?"
echo "wayland: ok ($pieces pieces, piece $index snapped)"
