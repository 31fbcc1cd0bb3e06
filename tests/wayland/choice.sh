#!/usr/bin/env bash
# The choice of puzzle on a real Wayland compositor (headless sway, started by run.sh), by our
# virtual pointer and a virtual keyboard (wtype): a right-click left of the board opens the
# choice; 30 pieces along the longer side and style 0 rebuild the board (its report counts the
# pieces, a screenshot shows an edge line through every corner of the grid); with joining
# chosen two neighbours dropped together join and are dragged as one; Escape ends the game and
# the browser shows the picture played. The reports are tests/e2e/choice_lib.sh's.
set -euo pipefail
read -ra as_user <<<"$AS_USER"
log=$E2E_OUT/wayland_choice.log err=$E2E_OUT/wayland_choice.err

source "$(dirname "$0")/../e2e/lib.sh"  # fail, wait_for
source "$(dirname "$0")/../e2e/choice_lib.sh"

coproc INPUT { exec "${as_user[@]}" "$WAYLAND_INPUT" 1280 800 2>>"$E2E_OUT/wayland_input.err"; }
input() {
  echo "$*" >&"${INPUT[1]}"
  read -r -t 20 REPLY <&"${INPUT[0]}" || fail "the input helper did not answer \"$*\""
  [[ $REPLY != error* ]] || fail "input helper, \"$*\": $REPLY"
}
point() { input move "$1" "$2"; }
press() {
  if [[ ${1:-1} == 3 ]]; then input down right; input up right; else input down; input up; fi
}
screenshot() { grim "$1"; }
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info:; }
region() { grim -g "$1,$2 $3x$4" - | md5sum; }
# The seat has a keyboard only while a virtual keyboard is connected: one stays for the run, so
# that the key typed later is not the first event of a new device (which clients may miss).
"${as_user[@]}" wtype -s 600000 &
keyboard=$!
key() { "${as_user[@]}" wtype -k "$1"; }

PROHLIZEC_E2E=1 QT_QPA_PLATFORM=wayland "${as_user[@]}" "$PROHLIZEC_BIN" >"$log" 2>"$err" &
viewer=$!
trap 'kill "$viewer" "$keyboard" 2>/dev/null || true; kill "$INPUT_PID" 2>/dev/null || true' EXIT
alive() { kill -0 "$viewer" 2>/dev/null || fail "the viewer died: $(tail -3 "$err")"; }
python=$(command -v /usr/bin/python3 || command -v python3)
# The compositor's window of the viewer of kind $1: "x y width height" ("game" is the full-screen one).
window() {
  swaymsg -t get_tree | "$python" -c '
import json, sys
def walk(n):
    if str(n.get("pid")) == sys.argv[1]:
        r = n["rect"]
        kind = "game" if n.get("fullscreen_mode") else "browser"
        if kind == sys.argv[2]:
            print(r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "$viewer" "$1"
}

source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"
layout_x=$(((1280 - layout_width) / 2)) layout_y=$(((800 - layout_height) / 2))
board_left=$((layout_x + board_x)) board_top=$((layout_y + board_y))

wait_for 'grep -qx "label 1/9" "$log" && [[ -n $(window browser) ]]' 30 || { alive; fail "the browser never showed picture 1/9"; }
labels_before=$(count '^label ')
read -r x y _ <<<"$(window browser)"
point $((x + 172 + 17)) $((y + 17))  # "puzzle": 35x32 at (172, 1)
press 1
wait_for '[[ $(window game | cut -d" " -f3,4) == "1280 800" ]] && grep -qx board-visible "$log"' 20 ||
  { alive; fail "the puzzle button opened no full-screen game"; }

choose "Počet dílků" "660 dílků (30 × 22)"
choose "Tvar dílků" "Vlnité"
read -r columns rows style join left top right bottom <<<"$(last_board)"
[[ "$columns $rows $style $join" == "30 22 0 0" ]] || fail "the choice built $columns x $rows, style $style, joining $join"
expect_lined_board "$E2E_OUT/wayland-choice.png"

choose "Spojovat dílky" ""
deal_a_pair 660 "$E2E_OUT/wayland-choice-dealt.png"
read -r a b ax ay fx fy bx by <<<"$pair"
colour_b=$(pixel "$E2E_OUT/wayland-choice-dealt.png" "$bx" "$by")

# Drags by real pointer steps from ($1, $2) to ($3, $4) and waits for the release's report.
drag() {
  local loose step
  loose=$(count '^loose ')
  point "$1" "$2"
  input down
  for step in 1 2 3 4 5 6 7 8; do
    point $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.03
  done
  input up
  wait_for '[[ $(count "^loose ") -gt '"$loose"' ]]' 5 || { alive; fail "the release at ($3, $4) was not seen"; }
}
drag "$ax" "$ay" $((fx - 3)) $((fy + 2))
[[ $(last_group | wc -l) -eq 2 ]] || fail "piece $a dropped -3, 2 off its fit beside $b: the group is $(last_group | cut -d' ' -f1 | tr '\n' ' ')"
dx=40 dy=30
((bx + dx < board_left + board_width - 30 && fx + dx < board_left + board_width - 30)) || dx=-40
((by + dy < board_top + board_height - 30 && fy + dy < board_top + board_height - 30)) || dy=-30
drag "$fx" "$fy" $((fx + dx)) $((fy + dy))
point $((layout_x + 100)) $((layout_y + 580))
wait_for 'screenshot "$E2E_OUT/wayland-choice-pair.png"
  [[ $(pixel "$E2E_OUT/wayland-choice-pair.png" $((bx + dx)) $((by + dy))) == "$colour_b" ]]' 5 ||
  fail "piece $b did not follow piece $a dragged by ($dx, $dy) (see wayland-choice-pair.png)"

key Escape
wait_for '[[ -z $(window game) ]]' 10 || { alive; fail "Escape did not end the game"; }
wait_for '[[ $(count "^label ") -gt '"$labels_before"' ]]' 10 || { alive; fail "the browser did not reload its picture after the game"; }
[[ $(grep '^label ' "$log" | tail -1) == "label 1/9" ]] || fail "after the game: $(grep '^label ' "$log" | tail -1)"
echo "wayland choice: ok (660 pieces of style 0, pieces $a and $b joined and dragged as one)"
