#!/usr/bin/env bash
# A second start brings the running copy forward and exits 0 without a window of its own;
# simultaneous starts give one window; a killed copy leaves nothing that blocks the next start.
set -euo pipefail

start_viewer() { "$PROHLIZEC_BIN" >/dev/null 2>&1 & echo $!; }
count_windows() { viewer_windows | wc -l; }

first=$(start_viewer)
wait_for '[[ $(count_windows) -ge 1 ]]' 15 || fail "the first copy shows no window"
sleep 1

# A second start while the first is visible: exit code 0, still one window.
timeout 10 "$PROHLIZEC_BIN" || fail "second start exited with $?"
[[ $(count_windows) -eq 1 ]] || fail "expected one window after a second start, saw $(count_windows)"

# Minimise the first copy; a second start restores it.
win=$(viewer_windows | head -1)
xdotool windowminimize --sync "$win"
wait_for '[[ $(count_windows) -eq 0 ]]' 5 || fail "the window did not minimise"
timeout 10 "$PROHLIZEC_BIN" || fail "second start (minimised first) exited with $?"
wait_for '[[ $(count_windows) -eq 1 ]]' 10 || fail "the minimised copy was not restored"
active=$(xdotool getactivewindow 2>/dev/null || echo none)
[[ "$active" == "$(viewer_windows | head -1)" ]] || fail "the restored copy is not the active window"

# kill -9 leaves a stale lock; the next start proceeds normally.
kill -9 "$first"
wait "$first" 2>/dev/null || true
wait_for '[[ $(count_windows) -eq 0 ]]' 5 || fail "the killed copy's window stayed"
second=$(start_viewer)
wait_for '[[ $(count_windows) -eq 1 ]]' 15 || fail "a start after kill -9 shows no window"
kill "$second"; wait "$second" 2>/dev/null || true
wait_for '[[ $(count_windows) -eq 0 ]]' 5 || fail "the viewer did not close"

# Two starts at the same moment: one window.
a=$(start_viewer); b=$(start_viewer)
wait_for '[[ $(count_windows) -ge 1 ]]' 15 || fail "no window after simultaneous starts"
sleep 2
[[ $(count_windows) -eq 1 ]] || fail "simultaneous starts gave $(count_windows) windows"
kill "$a" "$b" 2>/dev/null || true
echo "single instance: ok"
