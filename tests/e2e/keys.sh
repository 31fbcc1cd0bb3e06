#!/usr/bin/env bash
# The browser's own keys in each focus, from outside (real X keys): Right and Space step to the
# next picture and Left to the previous in the picture list and in the view, Home and End go to
# the first and last from the view too (the list's own there), the list has the keyboard once
# pictures are opened, the tree keeps its keys, Escape does nothing new; Ctrl+O opens the file
# dialog in the shown picture's folder, where a folder's path typed and Enter opens that folder as
# if it had been given on the command line. Ctrl+Q in the game does nothing (the game goes on,
# the program with it); in the browser it closes the window, and the program ends as by the
# close button.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-keys.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/keys.log
export log

mkdir "$work/Barvy" "$work/Druha"
colours=(200,30,30 30,200,30 30,30,200 200,200,30 30,200,200)
for i in 1 2 3 4 5; do convert -size 400x300 xc:"rgb(${colours[i - 1]})" "$work/Barvy/barva$i.png"; done
for i in 1 2; do convert -size 300x300 xc:"rgb(${colours[i + 2]})" "$work/Druha/druha$i.png"; done

labels() { grep -c '^label ' "$log" || true; }
# The key (xdotool's name) gives the next label, and the view shows that picture.
steps() {  # key, label
  local before=$(labels) expected=$2 n
  xdotool key "$1"
  wait_for '[[ $(labels) -gt $before ]]' 10 || fail "$1 ($focus) loaded no picture (wanted $expected)"
  n=$(grep '^label ' "$log" | sed -n "$((before + 1))p")
  [[ $n == "label $expected" ]] || fail "$1 ($focus) gave \"$n\", not \"label $expected\""
  wait_for 'shows "${colours[${expected%/*} - 1]}"' 5 || fail "$1 ($focus): picture $expected is not on screen"
}
shows() {
  local win
  win=$(viewer_windows | head -1)
  read -r cx cy <<<"$(view_centre "$win")"
  near "$(pixel_at "$cx" "$cy")" "$1"
}

start_viewer "$work/Barvy"
wait_for 'grep -qx "label 1/5" "$log" && [[ -n $(viewer_windows) ]]' 30 || fail "the folder was not shown"
# Pictures opened give the list the keyboard: the keys step through them at once.
focus=list
steps Right 2/5
steps Left 1/5
# The tree keeps its keys: nothing of these loads a picture, as the next label shows (keys are
# handled in order).
xdotool key BackSpace
focus=tree
xdotool key space Right
xdotool key Return  # Enter on the folder's node: the list gets the keyboard
focus=list
steps Right 2/5
steps space 3/5
steps Left 2/5
steps End 5/5
xdotool key Right  # at the end: nothing
steps Home 1/5
focus=view
xdotool key Tab
steps Right 2/5
steps space 3/5
steps Left 2/5
steps End 5/5
steps Home 1/5
xdotool key Escape  # nothing new
steps Right 2/5

# ---- Ctrl+O ------------------------------------------------------------------------------
dialog() { xdotool search --onlyvisible --name '^Otevřít obrázky nebo složku$' 2>/dev/null | head -1; }
# It opens where the shown picture lies: a name typed alone is found there.
xdotool key ctrl+o
wait_for '[[ -n $(dialog) ]]' 10 || fail "Ctrl+O showed no file dialog"
xdotool type --delay 20 "barva4.png"
xdotool key Return
wait_for '[[ -z $(dialog) ]]' 10 || fail "the dialog did not open in the shown picture's folder: barva4.png was not found"
wait_for 'grep -qx "node Vlastní obrázky/Vybrané obrázky" "$log" && grep -q "^label 1/1$" "$log"' 10 ||
  fail "barva4.png chosen in the dialog was not opened: $(grep -E '^(node|label)' "$log" | tail -2 | tr '\n' ' ')"
xdotool key ctrl+o
wait_for '[[ -n $(dialog) ]]' 10 || fail "a second Ctrl+O showed no file dialog"
xdotool type --delay 20 "$work/Druha"
xdotool key Return
wait_for '[[ -z $(dialog) ]]' 10 || fail "Enter on a folder's path did not close the dialog"
wait_for 'grep -qx "node Vlastní obrázky/Druha" "$log" && grep -q "^label 1/2$" "$log"' 10 ||
  fail "the folder chosen in the dialog was not opened: $(grep -E '^(node|label)' "$log" | tail -2 | tr '\n' ' ')"
wait_for 'shows "${colours[3]}"' 5 || fail "the chosen folder's first picture is not on screen"
# Cancelled, nothing changes.
xdotool key ctrl+o
wait_for '[[ -n $(dialog) ]]' 10 || fail "a third Ctrl+O showed no file dialog"
xdotool key Escape
wait_for '[[ -z $(dialog) ]]' 10 || fail "Escape did not close the dialog"
kill -0 "$viewer" || fail "the viewer died"

# ---- Ctrl+Q ------------------------------------------------------------------------------
alive() { kill -0 "$viewer" 2>/dev/null || fail "the viewer died: $(tail -5 "$log.err")"; }
export -f alive
source "$(dirname "$0")/game_lib.sh"
browser=$(xdotool search --onlyvisible --pid "$viewer" | head -1)
open_game
# A deal after it is the game's: the game was still there once Ctrl+Q had been handled (the
# window's events are handled in order).
xdotool key ctrl+q
[[ $(deal) -gt 0 ]] || fail "no pieces were dealt after Ctrl+Q"
alive
xdotool key Escape
wait_for '! game_window >/dev/null' 10 || fail "Escape did not end the game"
alive
# Ended, though not yet waited for (a zombie).
ended() { [[ $(awk '{print $3}' "/proc/$viewer/stat" 2>/dev/null || echo Z) == Z ]]; }
xdotool key ctrl+q
wait_for ended 10 || fail "Ctrl+Q in the browser did not end the program"
rc=0
wait "$viewer" || rc=$?
viewer=
((rc == 0)) || fail "the program ended by Ctrl+Q with status $rc"
echo "keys: ok"
