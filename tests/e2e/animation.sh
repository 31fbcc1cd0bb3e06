#!/usr/bin/env bash
# Moving pictures play in the view at their own times, looping: the program's own animation
# (mkmedia animations: four frames of 300, 600, 300 and 900 ms, each with a bar in its own
# colour along the bottom) as GIF, with one pixel of the bar watched about every millisecond;
# the same as APNG and as WebP, stepped to with Right, move too.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/own_lib.sh"
[[ -x ${PROHLIZEC_MKMEDIA:-} ]] || fail "no mkmedia at \"${PROHLIZEC_MKMEDIA:-}\" (the build sets PROHLIZEC_MKMEDIA)"
watch=$(dirname "$PROHLIZEC_BIN")/../tools/pixel_trace

work=$(mktemp -d /tmp/prohlizec-animation.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/animation.log
export log
QT_QPA_PLATFORM=offscreen "$PROHLIZEC_MKMEDIA" animations "$work/anim" 2>/dev/null || fail "mkmedia made no animations"

# The frames' bar colours, in order, and how long each frame is shown.
frames=(255,0,0 0,255,0 0,0,255 255,255,0)
delays=(300 600 300 900)
# Watches the bar for $1 ms; checks that its colour follows the frames' order and that each
# frame stays for its own time, give or take $tolerance ms; at least $2 changes.
tolerance=60
plays() {
  "$watch" "$bx" "$by" "$1" >"$work/changes" || fail "pixel_trace failed"
  python3 - "$work/changes" "$2" "$tolerance" "${frames[*]}" "${delays[*]}" <<'PY' || fail "the frames did not show at their times: $(tr '\n' ' ' <"$work/changes")"
import sys
changes = [line.split() for line in open(sys.argv[1])]
least, tolerance = int(sys.argv[2]), float(sys.argv[3])
frames, delays = sys.argv[4].split(), [int(d) for d in sys.argv[5].split()]
times = [float(t) for t, _ in changes]
shown = [frames.index(c) if c in frames else -1 for _, c in changes]
assert -1 not in shown, f"a colour that is no frame's: {changes}"
assert len(changes) - 1 >= least, f"{len(changes) - 1} changes"
for k in range(1, len(changes) - 1):  # the first frame seen may have begun before the watch
    assert shown[k + 1] == (shown[k] + 1) % len(frames), f"frame {shown[k + 1]} after frame {shown[k]}"
    took = times[k + 1] - times[k]
    assert abs(took - delays[shown[k]]) <= tolerance, f"frame {shown[k]} stayed {took:.0f} ms, not {delays[shown[k]]}"
PY
}

start_viewer "$work/anim"
wait_for 'grep -qx "label 1/3" "$log" && [[ -n $(viewer_windows) ]]' 30 || fail "the folder of animations was not shown"
grep -qx "list animace.gif|animace.png|animace.webp" "$log" || fail "list: $(grep ^list "$log")"
# The 160x120 picture lies centred in the view; its bar is its bottom 20 rows.
read -r bx by <<<"$(view_centre "$(viewer_windows | head -1)")"
by=$((by + 50))
plays 3200 5
xdotool key Right  # the list has the keyboard (opened pictures give it): the APNG
wait_for 'grep -qx "label 2/3" "$log"' 10 || fail "Right did not step to the APNG"
plays 2300 3
xdotool key Right
wait_for 'grep -qx "label 3/3" "$log"' 10 || fail "Right did not step to the WebP"
plays 2300 3
kill -0 "$viewer" || fail "the viewer died"
echo "animation: ok"
