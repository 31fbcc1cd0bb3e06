#!/usr/bin/env bash
# The last piece of a game: DROPFIX, then half a second in which the GUI thread sleeps, then
# APLAUS. DROPFIX is heard whole before the applause begins, and the applause whole after it.
set -euo pipefail
source "$(dirname "$0")/audio_lib.sh"
audio_require
pulse_start
capture_start pause
driver_start

for _ in 1 2 3; do say "play DROPFIX; sleep 500; play APLAUS"; say idle; done
capture_settle

plays=$(capture_plays)
sequence=$(awk '{ print $1 }' <<<"$plays" | paste -sd' ')
[[ $sequence == "DROPFIX APLAUS DROPFIX APLAUS DROPFIX APLAUS" ]] ||
  audio_fail "heard \"$sequence\", expected DROPFIX then APLAUS three times:"$'\n'"$plays"
[[ $(whole_plays | wc -l) -eq 6 ]] || audio_fail "sounds not heard whole:"$'\n'"$plays"
echo "pause: ok (DROPFIX whole before APLAUS, 3 times)"
