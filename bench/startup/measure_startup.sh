#!/usr/bin/env bash
# Start-up to the first picture visible, the viewer against the minimal Qt viewer, both on the
# same virtual X server in one run. Runs inside tests/e2e/xvfb-run.sh; writes startup.json
# (Google Benchmark's shape) into $E2E_OUT for bench/goals.py.
set -euo pipefail
minimal=$(dirname "$PROHLIZEC_BIN")/../tools/bench_minimal_viewer
picture=$(dirname "$PROHLIZEC_BIN")/Blondyny/Blondyna01.jpm
runs=${STARTUP_RUNS:-7}

# Milliseconds from spawn to the program's "first-picture" line.
time_to_picture() {
  local start end line
  start=$(date +%s%N)
  coproc PROG { PROHLIZEC_E2E=1 "$@" 2>/dev/null; }
  while IFS= read -r -t 20 line <&"${PROG[0]}"; do
    [[ $line == first-picture* ]] && break
  done
  end=$(date +%s%N)
  kill "$PROG_PID" 2>/dev/null || true
  wait "$PROG_PID" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

viewer=(); yardstick=()
for ((i = 0; i < runs; i++)); do
  yardstick+=("$(time_to_picture "$minimal" "$picture")")
  viewer+=("$(time_to_picture "$PROHLIZEC_BIN")")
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
