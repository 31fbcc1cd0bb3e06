#!/usr/bin/env bash
# scripts/run without a display, as from a terminal: it says only what it does (no build
# progress, no warning of the viewer's), starts the viewer on a virtual X server of its own,
# saves a screenshot of the window under build/ (nothing new in the checkout), and Ctrl+C
# ends it with status 0, the viewer and its X server gone.
set -euo pipefail
src=$1 build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
# It builds and runs the checkout's own build folder; another one would be built from nothing.
[[ $(realpath "$build") == $(realpath "$src/build") ]] || { echo "SKIP: scripts/run uses $src/build, not $build"; exit 77; }
work=$(mktemp -d /tmp/prohlizec-run-test.XXXXXX)
run=
trap '[[ -n $run ]] && kill -INT -- "-$run" 2>/dev/null; rm -rf "$work"' EXIT
untracked() { git -C "$src" status --porcelain --untracked-files=all | grep -v ' build/' || true; }
untracked >"$work/before"

# A process group of its own, as a terminal gives a command (and SIGINT not ignored, as it is
# for a background command without job control): Ctrl+C is SIGINT to that group.
set -m
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$src/scripts/run" >"$work/out" 2>&1 &
run=$!
set +m
for _ in $(seq 1200); do
  grep -q 'press Ctrl+C' "$work/out" && break
  kill -0 "$run" 2>/dev/null || fail "scripts/run ended: $(cat "$work/out")"
  sleep 0.1
done
grep -q 'press Ctrl+C' "$work/out" || fail "scripts/run did not start the viewer: $(cat "$work/out")"
display=$(sed -n 's/.*running on \(:[0-9]*\);.*/\1/p' "$work/out")
shot=$(sed -n 's/.*screenshot saved to \(.*\)$/\1/p' "$work/out")
[[ $shot == "$(realpath "$src/build")"/* ]] || fail "the screenshot is not under build/: $shot"
# The window at rest, not a bare screen: the browser's picture, texture and controls.
[[ $(identify -format '%k' "$shot") -gt 1000 ]] || fail "the screenshot shows no window: $(identify "$shot")"

kill -INT -- "-$run"
status=0
wait "$run" || status=$?
run=
((status == 0)) || fail "Ctrl+C ended scripts/run with status $status: $(cat "$work/out")"
! grep -v '^run: \|^$' "$work/out" || fail "scripts/run printed more than its own lines (above)"
! xdpyinfo -display "$display" >/dev/null 2>&1 || fail "the X server on $display still runs"
for environ in /proc/[0-9]*/environ; do
  if tr '\0' '\n' <"$environ" 2>/dev/null | grep -qx "DISPLAY=$display"; then
    fail "a process on $display is left: $(tr '\0' ' ' <"${environ%environ}cmdline")"
  fi
done
untracked | diff "$work/before" - || fail "scripts/run left files in the checkout"
echo "run script: ok"
