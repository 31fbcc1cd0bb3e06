#!/usr/bin/env bash
# Start-up to the first picture visible, the viewer against the minimal Qt viewer, both on the
# same virtual X server in one run. Runs inside tests/e2e/xvfb-run.sh; writes startup.json
# (Google Benchmark's shape) into $E2E_OUT for bench/goals.py.
set -euo pipefail
minimal=$(dirname "$PROHLIZEC_BIN")/../tools/bench_minimal_viewer
picture=$(dirname "$PROHLIZEC_BIN")/Blondyny/Blondyna01.jpm
runs=${STARTUP_RUNS:-7}

# Milliseconds from spawn to the program's "first-picture" line. The program replaces the
# coprocess's shell (exec), so the pid killed is the program's own: a survivor would take the
# next run's single-instance lock and make that copy quit at once.
time_to_picture() {
  local start end line pid seen=0
  start=$(date +%s%N)
  coproc PROG { PROHLIZEC_E2E=1 exec "$@" 2>/dev/null; }
  pid=$PROG_PID
  while IFS= read -r -t 20 line <&"${PROG[0]}"; do
    if [[ $line == first-picture* ]]; then seen=1; break; fi
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ((!seen)); then echo "startup: $1 showed no picture" >&2; return 1; fi
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

viewer=(); yardstick=()
for ((i = 0; i < runs; i++)); do
  yardstick+=("$(time_to_picture "$minimal" "$picture")") || exit 1
  viewer+=("$(time_to_picture "$PROHLIZEC_BIN")") || exit 1
  sleep 0.3
done
v=$(printf '%s\n' "${viewer[@]}" | median)
m=$(printf '%s\n' "${yardstick[@]}" | median)
# The catalogue reports its selection 500 ms after the change, by design; that wait is not start-up work.
v_net=$((v - 500))
echo "startup: viewer ${v} ms (${v_net} ms without the 500 ms tree delay), minimal Qt viewer ${m} ms"
cat > "$E2E_OUT/startup.json" <<JSON
{"benchmarks": [
 {"name": "E2E_StartupViewer", "run_type": "iteration", "real_time": $v_net, "time_unit": "ms"},
 {"name": "E2E_StartupMinimalQt", "run_type": "iteration", "real_time": $m, "time_unit": "ms"}
]}
JSON
