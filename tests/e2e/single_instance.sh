#!/usr/bin/env bash
# A second start brings the running copy forward (on top of the stacking order and active) and
# exits 0 without a window of its own; simultaneous starts give one window; a killed copy leaves
# nothing that blocks the next start.
set -euo pipefail

start_viewer() { "$PROHLIZEC_BIN" >/dev/null 2>&1 & echo $!; }
count_windows() { viewer_windows | wc -l; }
hex() { printf '0x%x' "$1"; }
# The window manager's view: managed windows bottom to top, and the active one.
top_window() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tail -1; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1; }
in_front() { [[ $(top_window) == "$1" && $(active_window) == "$1" ]]; }
describe() { echo "top $(top_window), active $(active_window), viewer $1"; }

# The window manager must manage the first window from its start to give it the focus.
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' 15 || fail "no window manager"
first=$(start_viewer)
wait_for '[[ $(count_windows) -ge 1 ]]' 15 || fail "the first copy shows no window"
viewer=$(hex "$(viewer_windows | head -1)")
wait_for "in_front $viewer" 10 || fail "the first copy is not in front: $(describe "$viewer")"

# Another program's window over the viewer, holding the focus.
xmessage -geometry 500x300+200+200 "over the viewer" 2>/dev/null &
cover=$!
wait_for '[[ $(top_window) != '"$viewer"' && $(active_window) != '"$viewer"' ]]' 10 ||
  fail "the covering window did not come over the viewer: $(describe "$viewer")"

# A second start while the first is visible: exit code 0, still one window, now in front.
timeout 10 "$PROHLIZEC_BIN" || fail "second start exited with $?"
wait_for "in_front $viewer" 10 || fail "a second start did not bring the copy forward: $(describe "$viewer")"
[[ $(count_windows) -eq 1 ]] || fail "expected one window after a second start, saw $(count_windows)"

# Minimise the first copy; a second start restores it, in front.
xdotool windowminimize --sync "$(viewer_windows | head -1)"
wait_for '[[ $(count_windows) -eq 0 ]]' 5 || fail "the window did not minimise"
timeout 10 "$PROHLIZEC_BIN" || fail "second start (minimised first) exited with $?"
wait_for '[[ $(count_windows) -eq 1 ]]' 10 || fail "the minimised copy was not restored"
wait_for "in_front $viewer" 10 || fail "the restored copy is not in front: $(describe "$viewer")"
kill "$cover"; wait "$cover" 2>/dev/null || true

# kill -9 leaves the lock file behind; the next start proceeds normally.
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
# One of them is the second copy and ends; the other keeps the only window.
wait_for "! kill -0 $a 2>/dev/null || ! kill -0 $b 2>/dev/null" 15 || fail "both simultaneous copies kept running"
[[ $(count_windows) -eq 1 ]] || fail "simultaneous starts gave $(count_windows) windows"
kill "$a" "$b" 2>/dev/null || true
wait "$a" "$b" 2>/dev/null || true
echo "single instance: ok"
