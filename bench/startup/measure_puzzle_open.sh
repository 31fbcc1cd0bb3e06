#!/usr/bin/env bash
# From the puzzle command to the assembled board visible: the viewer is started, shows its first
# picture, and the puzzle button on its title panel is clicked; the time runs from the click to
# the game's "board-visible" line. Runs inside tests/e2e/xvfb-run.sh; writes puzzle_open.json
# (Google Benchmark's shape) into $E2E_OUT for bench/goals.py.
set -euo pipefail
runs=${PUZZLE_RUNS:-7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Reads the program's lines until one starts with $1; fails after 20 s without it.
read_until() {
  local line
  while IFS= read -r -t 20 line <&"${PROG[0]}"; do
    [[ $line == "$1"* ]] && return 0
  done
  return 1
}

# Milliseconds from the click to the "board-visible" line, for one fresh viewer.
time_to_board() {
  local pid window start end ok=1 to_clicker='' clicker pipe
  # exec: the pid killed is the viewer's own, so no copy survives to hold the single-instance lock.
  coproc PROG { PROHLIZEC_E2E=1 exec "$PROHLIZEC_BIN" 2>/dev/null; }
  pid=$PROG_PID
  if read_until first-picture; then
    window=$(xdotool search --onlyvisible --class prohlizec 2>/dev/null | head -1)
    # The puzzle button, 35x32 at (172, 1) on the title panel. The pointer rests on it first and
    # one xdotool, already connected, reads the click from a pipe: the clock starts as the click
    # is sent, not before a new xdotool has started and found the display.
    pipe=$tmp/clicks
    mkfifo "$pipe"
    xdotool - <"$pipe" &
    clicker=$!
    exec {to_clicker}>"$pipe"
    echo "mousemove --window $window $((172 + 17)) $((1 + 16))" >&"$to_clicker"
    sleep 0.5
    start=$(date +%s%N)
    echo "click 1" >&"$to_clicker"
    read_until board-visible || ok=0
    end=$(date +%s%N)
  else
    ok=0
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -n ${to_clicker:-} ]]; then
    exec {to_clicker}>&-
    wait "$clicker" 2>/dev/null || true
    rm -f "$pipe"
  fi
  if ((!ok)); then echo "puzzle open: no board appeared" >&2; return 1; fi
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

times=()
for ((i = 0; i < runs; i++)); do
  times+=("$(time_to_board)") || exit 1
  sleep 0.3
done
t=$(printf '%s\n' "${times[@]}" | median)
# The minimal Qt viewer's start-up, when measured in the same run, as a yardstick beside it.
yardstick=$(sed -n 's/.*"E2E_StartupMinimalQt".*"real_time": \([0-9]*\).*/\1/p' "$E2E_OUT/startup.json" 2>/dev/null || true)
echo "puzzle open: ${t} ms from the click to the assembled board (runs: ${times[*]})${yardstick:+; minimal Qt viewer start-up ${yardstick} ms}"
cat > "$E2E_OUT/puzzle_open.json" <<JSON
{"benchmarks": [
 {"name": "E2E_PuzzleOpen", "run_type": "iteration", "real_time": $t, "time_unit": "ms"}
]}
JSON
