#!/usr/bin/env bash
# Every sound, played twelve times with the event loop running between plays, reaches the
# server whole: each play is found in the recording of the sink with at least 95 % of its
# samples, without a break. (The first plays used to lose their tails, and later ones faded to nothing.)
set -euo pipefail
source "$(dirname "$0")/audio_lib.sh"
audio_require
pulse_start
capture_start each
driver_start

for sound in "${AUDIO_SOUNDS[@]}"; do
  for _ in $(seq 12); do say "play $sound; idle"; done
done
capture_settle

plays=$(capture_plays)
heard=$(whole_plays)
for sound in "${AUDIO_SOUNDS[@]}"; do
  all=$(grep -c "^$sound " <<<"$plays" || true)
  whole=$(grep -c "^$sound " <<<"$heard" || true)
  [[ $whole -eq 12 && $all -eq 12 ]] ||
    audio_fail "$sound: $whole of 12 plays heard whole ($all found):"$'\n'"$(grep "^$sound " <<<"$plays")"
done
echo "each sound: ok (7 x 12 plays heard whole)"
