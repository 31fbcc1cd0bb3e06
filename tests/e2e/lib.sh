# Helpers shared by the end-to-end scripts (sourced; exported for the test's own shell).
fail() { echo "FAIL: $*" >&2; exit 1; }
export -f fail

# Prints the ids of the viewer's visible top-level windows.
viewer_windows() { xdotool search --onlyvisible --class prohlizec 2>/dev/null || true; }
export -f viewer_windows

# Waits until the predicate command succeeds, up to $2 seconds (default 10).
wait_for() {
  local cmd=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    if eval "$cmd"; then return 0; fi
    sleep 0.1
  done
  return 1
}
export -f wait_for
