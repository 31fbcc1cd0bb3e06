#!/usr/bin/env bash
# A whole game by real X input, as a player who holds each piece until it has sounded: every
# PICK, DROP and DROPFIX is heard whole (95 % of its samples, without a break), and the last DROPFIX whole before the applause, which
# follows it after the game's half-second pause. (Past the first few pieces these used to be
# silent.) Every fourth piece is first dropped short of its home, for a DROP.
set -euo pipefail
source "$(dirname "$0")/audio_lib.sh"
audio_require
source "$(dirname "$0")/game_lib.sh"
pulse_start
capture_start game
open_game
pieces=$(deal)
((pieces >= 2)) || audio_fail "a deal of $pieces pieces"

from=$(capture_frames)
picks=0 drops=0 fixes=0
# From the top of the drawing order down, each piece is the topmost loose one when its turn
# comes, so a press on its grip point picks it.
mapfile -t report < <(grep '^piece ' "$GAME_LOG" | tail -n "$pieces")
for ((k = pieces - 1; k >= 0; k--)); do
  read -r _ _ _ hx hy _ ax ay _ _ _ _ gx gy <<<"${report[k]}"
  sx=$((ax + gx)) sy=$((ay + gy)) tx=$((hx + gx)) ty=$((hy + gy))
  if ((k % 4 == 0 && (sx - tx) ** 2 + (sy - ty) ** 2 >= 400)); then
    mx=$(((sx + tx) / 2)) my=$(((sy + ty) / 2))
    pick_and_drop "$sx" "$sy" "$mx" "$my" DROP
    drops=$((drops + 1))
    sx=$mx sy=$my
  fi
  pick_and_drop "$sx" "$sy" "$tx" "$ty" DROPFIX
  fixes=$((fixes + 1))
done
expect_won_and_heard
alive
echo "game: ok ($pieces pieces: $picks PICK, $drops DROP, $fixes DROPFIX and the APLAUS heard whole)"
