#!/usr/bin/env bash
# Runs one end-to-end test script on its own virtual X server with a small window manager
# (minimise and activate need one). Usage: xvfb-run.sh BIN_DIR TEST_SCRIPT
set -euo pipefail
bin_dir=$1
script=$2
export PROHLIZEC_BIN=$bin_dir/prohlizec
export E2E_OUT=${E2E_OUT:-$bin_dir/e2e-out}
mkdir -p "$E2E_OUT"

# Each test runs in a private runtime folder so it never meets a viewer the user runs.
runtime=$(mktemp -d /tmp/prohlizec-e2e.XXXXXX)
chmod 700 "$runtime"
cleanup() {
  # What the test started and left running, and nothing else: its own process group.
  if [[ -n ${test_pid:-} ]]; then kill -KILL -- "-$test_pid" 2>/dev/null || true; fi
  if [[ -n ${wm:-} ]]; then kill "$wm" 2>/dev/null || true; fi
  if [[ -n ${xvfb:-} ]]; then kill "$xvfb" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# The server picks a free display itself and names it once it accepts connections, so tests run
# side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$runtime/.display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $runtime/.display ]] && break; sleep 0.1; done
[[ -s $runtime/.display ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$runtime/.display") XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is ready once it names its check window on the root.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "FAIL: openbox did not start" >&2; exit 1; }
source "$(dirname "$0")/lib.sh"
# Job control gives the test a process group of its own, named by its process id.
set -m
bash "$script" &
test_pid=$!
wait "$test_pid"
