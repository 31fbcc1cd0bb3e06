# Helpers of the zoom and pan tests on X11 and on Wayland (sourced after the harness's own
# helpers, whose fail and wait_for they use): the pictures of tests/e2e/screen_probe.py, and what
# the screen shows of them. Each script defines `at`: the coded picture's position and mismatches
# at its patch, as the screen shows it now.
probe() { "${python:-python3}" "$(dirname "${BASH_SOURCE[0]}")/screen_probe.py" "$@"; }
# Whether |(after - a) - (before - a) * ratio| <= 1 on both axes: the point under the anchor a
# stayed there while the picture grew by `ratio`.
kept() {  # before_x before_y after_x after_y anchor_x anchor_y ratio
  "${python:-python3}" -c 'import sys; b = [float(v) for v in sys.argv[1:]]
sys.exit(0 if all(abs((b[2 + i] - b[4 + i]) - (b[i] - b[4 + i]) * b[6]) <= 1 for i in (0, 1)) else 1)' "$@"
}
# The patch moved by (dx, dy) from ($px, $py), where it is then.
moved() {  # what, dx, dy
  local x y bad dx=$2 dy=$3
  wait_for 'read -r x y bad <<<"$(at)" && ((bad == 0 && x == px + dx && y == py + dy))' 5 ||
    fail "$1 moved the picture from ($px, $py) to $(at), not by ($dx, $dy)"
  px=$x py=$y
}
