#!/usr/bin/env bash
# "Zamíchat" in the real game window, by real X input: the deal's sound is heard for at least
# one whole pass of its file, every time (the deal's work takes milliseconds; the loop used to
# be stopped before a sample of it reached the server).
set -euo pipefail
source "$(dirname "$0")/audio_lib.sh"
audio_require
source "$(dirname "$0")/game_lib.sh"
pulse_start
capture_start deal
open_game

for n in 1 2 3; do
  from=$(capture_frames)
  pieces=$(deal)
  audio_wait_for 'whole_plays '"$from"' | grep -q "^DEAL "' 20 ||
    audio_fail "deal $n ($pieces pieces): DEAL was not heard for a whole pass:"$'\n'"$(capture_plays "$from")"
done
alive
echo "deal: ok (3 deals, each heard for a whole pass of DEAL)"
