#!/usr/bin/env bash
# Runs one end-to-end test script on its own virtual X server with a small window manager
# (minimise and activate need one). Usage: xvfb-run.sh BIN_DIR TEST_SCRIPT
set -euo pipefail
bin_dir=$1
script=$2
export PROHLIZEC_BIN=$bin_dir/prohlizec
export E2E_OUT=${E2E_OUT:-$bin_dir/e2e-out}
mkdir -p "$E2E_OUT"

# A private display number: the first free one from 100 up.
for n in $(seq 100 199); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
# Each test runs in a private runtime folder so it never meets a viewer the user runs.
runtime=$(mktemp -d /tmp/prohlizec-e2e.XXXXXX)
chmod 700 "$runtime"
cleanup() {
  pkill -KILL -f "$PROHLIZEC_BIN" 2>/dev/null || true
  kill "${wm:-}" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
source "$(dirname "$0")/lib.sh"
bash "$script"
