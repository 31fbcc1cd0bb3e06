#!/usr/bin/env bash
# The helpers that start the viewer and wait for it (lib.sh): a line left in the log by an
# earlier run is never taken for the new viewer's report, even when the new one is slow to
# start, and the window they hand on is the new viewer's; a viewer that ends at once is told at
# once, not after the whole wait.
set -euo pipefail
work=$(mktemp -d /tmp/prohlizec-start.XXXXXX)
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$work/viewer.log

# A start slowed down by a busy machine: two seconds before the program runs.
printf '#!/bin/sh\nsleep 2\nexec "%s" "$@"\n' "$PROHLIZEC_BIN" >"$work/slow"
chmod +x "$work/slow"
echo "label 1/9" >"$log"  # as an earlier run left it
began=$SECONDS
PROHLIZEC_BIN=$work/slow start_viewer
await_viewer "label 1/9"
((SECONDS - began >= 2)) || fail "the old report was taken for the new viewer's"
[[ $(xdotool getwindowpid "$win") == "$viewer" ]] || fail "the window handed on is not the new viewer's"
stop_viewer

# A viewer that ends at once.
began=$SECONDS
PROHLIZEC_BIN=/bin/false start_viewer
if (await_viewer "label 1/9") 2>"$work/why"; then fail "a viewer that ended was waited for as if it ran"; fi
((SECONDS - began < 10)) || fail "a viewer that ended was waited for $((SECONDS - began)) s"
grep -q "ended before" "$work/why" || fail "the failure does not say the viewer ended: $(cat "$work/why")"
echo "start helpers: ok"
