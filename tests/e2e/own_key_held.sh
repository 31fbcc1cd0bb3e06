#!/usr/bin/env bash
# Down held in the picture list through a folder of photos, as fast as a key repeats: the viewer
# follows to the last one, and once it is there nothing decoded on the way is shown any more.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-own-held.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/own_key_held.log
export log

# Ten photos of a colour each, with a sensor's grain, so that each takes a while to decode.
colours=(200,30,30 30,200,30 30,30,200 200,200,30 30,200,200 200,30,200 230,130,30 130,30,230 100,100,100 230,230,230)
mkdir "$work/Fotky"
for i in "${!colours[@]}"; do
  convert -size 3000x2000 xc:"rgb(${colours[i]})" -attenuate 0.3 +noise Gaussian -quality 90 \
    "$work/Fotky/photo-$(printf %02d $((i + 1))).jpg" &
done
wait
# Whether colour $1 is within 40 of colour $2 in every channel (the grain).
alike() {
  local a b i
  IFS=, read -ra a <<<"$1"
  IFS=, read -ra b <<<"$2"
  for i in 0 1 2; do ((a[i] - b[i] <= 40 && b[i] - a[i] <= 40)) || return 1; done
}
export -f alike

start_viewer "$work/Fotky"
wait_for 'grep -qx "label 1/10" "$log"' 30 || fail "the folder of photos did not show 1/10"
win=$(viewer_windows | head -1)
read -r cx cy <<<"$(view_centre "$win")"
wait_for 'alike "$(pixel_at "$cx" "$cy")" "${colours[0]}"' 10 || fail "the first photo is not on screen"
read -r x y w h <<<"$(window_box "$win")"
labels=$(grep -c '^label ' "$log")
xdotool mousemove $((x + FRAME + 60)) $((y + FRAME + 33 + (h - 100) / 2 + 13)) click 1  # the list's first row
wait_for '(($(grep -c "^label " "$log") > labels))' 10 || fail "the click did not reach the list"
xdotool key --delay 40 Down Down Down Down Down Down Down Down Down
wait_for 'grep "^label " "$log" | tail -1 | grep -qx "label 10/10"' 10 ||
  fail "the key held ended at $(grep '^label ' "$log" | tail -1)"
wait_for 'alike "$(pixel_at "$cx" "$cy")" "${colours[9]}"' 10 || fail "the last photo is not on screen"
# From now on the view shows the last photo only: nothing decoded on the way arrives late.
trace=$(dirname "$PROHLIZEC_BIN")/../tools/pixel_trace
"$trace" "$cx" "$cy" 700 >"$work/trace"
while read -r ms colour; do
  alike "$colour" "${colours[9]}" || fail "$ms ms after the last photo showed, the view showed $colour"
done <"$work/trace"
kill -0 "$viewer" || fail "the viewer died"
echo "own key held: ok"
