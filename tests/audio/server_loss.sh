#!/usr/bin/env bash
# The player without a server, with one that appears later, one that dies while a loop plays,
# and one that stalls (SIGSTOP): every request is answered at once, nothing spins or piles
# up, and once a server is there again the sounds are heard.
set -euo pipefail
source "$(dirname "$0")/audio_lib.sh"
audio_require

# Uses no more than a tenth of a core while it has nothing to do.
quiet_for_two_seconds() {
  local before after
  before=$(cpu_seconds "$DRIVER_PID")
  sleep 2
  after=$(cpu_seconds "$DRIVER_PID")
  awk -v b="$before" -v a="$after" 'BEGIN { exit !(a - b <= 0.2) }' ||
    audio_fail "the driver used $before -> $after CPU seconds in 2 s $1"
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$DRIVER_PID/status"; }

# Plays PICK until the recording holds it whole (the player reconnects by itself, at its own pace).
heard_again() {
  local from
  from=$(capture_frames)
  audio_wait_for 'say "play PICK; idle"; whole_plays '"$from"' | grep -q "^PICK "' 40 ||
    audio_fail "PICK was not heard $1"
}

driver_start
say "play OVER; loop DEAL; stop; idle"
quiet_for_two_seconds "with no server"

pulse_start
# Requests dropped while there was no server stay dealt with once the player is connected.
audio_wait_for 'pactl list short sink-inputs | grep -q .' 30 || audio_fail "the player did not connect to the server"
say "idle"
capture_start first
heard_again "once a server had appeared"

from=$(capture_frames)
say "loop DEAL"
audio_wait_for 'capture_plays '"$from"' | grep -q "^DEAL "' 20 || audio_fail "the loop was not heard"
pulse_stop
say "play OVER; idle"  # the server is gone: dropped, not waited for
kill "$PAREC_PID" 2>/dev/null || true  # it may have ended with its server
quiet_for_two_seconds "after the server died"

pulse_start
capture_start second
heard_again "from a server started after the first one died"

say "loop DEAL"
kill -STOP "$PULSE_PID"
rss_before=$(rss_kb)
say "burst 1000000 CLICK; play OVER; stop; loop DEAL"
rss_after=$(rss_kb)
((rss_after - rss_before < 8192)) || audio_fail "a million requests to a stalled server grew the driver by $((rss_after - rss_before)) kB"
quiet_for_two_seconds "while the server was stalled"
kill -CONT "$PULSE_PID"
say "stop"
heard_again "after the stalled server went on"
echo "server loss: ok"
