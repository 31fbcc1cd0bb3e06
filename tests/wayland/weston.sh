#!/usr/bin/env bash
# The maximize button on a compositor that maximizes: weston, shown in a window of its X11
# backend on a private Xvfb, which gives it the X server's pointer (xdotool) as its seat's and
# lets the test read its output's pixels. The button maximizes the window over the whole output
# below weston's panel and shows the restore image and hint; clicked again, it restores the window
# and its maximize image. The viewer reports each image and hint the button shows.
# Usage: weston.sh BIN_DIR
set -euo pipefail
bin_dir=$1
export E2E_OUT=${E2E_OUT:-$bin_dir/e2e-out}
mkdir -p "$E2E_OUT"
log=$E2E_OUT/weston.log
work=$(mktemp -d /tmp/prohlizec-weston.XXXXXX)
chmod 700 "$work"
xvfb="" weston="" viewer=""
cleanup() {
  # Only what this run started; weston's own clients end with it.
  for pid in $viewer $weston $xvfb; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../e2e/lib.sh"  # fail, wait_for, the X11 helpers

Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wait_for '[[ -s $work/display ]]' 10 || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display") XDG_RUNTIME_DIR=$work
weston --backend=x11-backend.so --use-pixman --width=1280 --height=800 --socket=wayland-e2e --no-config \
  >"$E2E_OUT/weston-compositor.log" 2>&1 &
weston=$!
wait_for '[[ -S $work/wayland-e2e ]]' 20 ||
  { tail -5 "$E2E_OUT/weston-compositor.log" >&2; fail "weston did not start"; }

: >"$log"  # emptied before the viewer starts, so no line of an earlier run is read
env -u DISPLAY WAYLAND_DISPLAY=wayland-e2e QT_QPA_PLATFORM=wayland PROHLIZEC_E2E=1 "$bin_dir/prohlizec" \
  >"$log" 2>"$E2E_OUT/weston.err" &
viewer=$!
wait_for 'grep -qx "label 1/9" "$log"' 30 || fail "the browser never showed picture 1/9: $(tail -3 "$E2E_OUT/weston.err")"

# The viewer's title panel on the output, "X Y WIDTH": the first row with a run of at least 400
# silver pixels is its top row (the buttons begin a row lower). weston places windows itself and
# tells a client nothing of where.
panel() {
  import -window root -crop 1280x800+0+0 -depth 8 ppm:- | /usr/bin/python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
pos += 1
w, h = int(fields[1]), int(fields[2])
silver = bytes((192, 192, 192))
for y in range(h):
    row = data[pos + y * w * 3:pos + (y + 1) * w * 3]
    run = 0
    for x in range(w + 1):
        if x < w and row[3 * x:3 * x + 3] == silver:
            run += 1
            continue
        if run >= 400:
            print(x - run, y, run); sys.exit(0)
        run = 0
print("none")'
}
region() { import -window root -crop "$1" -depth 8 rgb:- | md5sum; }
last_report() { grep '^maximize button ' "$log" | tail -1; }
# weston takes the X pointer once it has entered its window (1280x800 at the top left of a
# larger screen).
xdotool mousemove 1350 850 sleep 0.2 mousemove 640 400 sleep 0.2
point() { xdotool mousemove "$1" "$2" sleep 0.2; }
export -f panel region last_report
export log

wait_for '[[ $(panel) != none ]]' 10 || fail "the browser's title panel is not on the output"
# weston may place the window partly beyond the output: it is dragged by its panel to (60, 60)
# first, where the whole panel shows (1144 wide, in a window nine tenths of the output's width).
read -r px py _ <<<"$(panel)"
point $((px + 260)) $((py + 16))
xdotool mousedown 1
for step in 1 2 3 4 5 6; do point $((px + 260 + (60 - px) * step / 6)) $((py + 16 + (60 - py) * step / 6)); done
xdotool mouseup 1
wait_for '[[ $(panel) == "60 60 1144" ]]' 10 || fail "the window dragged by its panel did not go to (60, 60): panel at $(panel)"
read -r px py pw <<<"$(panel)"
button="35x32+$((px + pw - 82))+$((py + 1))"  # "maximize": 82 from the panel's right end
point $((px + 260)) $((py + 16))              # the bare panel: the button normal
normal=$(still_digest "$button") || fail "the maximize button never held still"
point $((px + pw - 82 + 17)) $((py + 17))
xdotool click 1
wait_for '[[ $(last_report) == "maximize button 16 Obnovit" ]] && read -r x _ w <<<"$(panel)" && ((x == 0 && w == 1280))' 10 ||
  fail "the maximize button did not maximize the window over the output (panel at $(panel)), or says \"$(last_report)\""
read -r mx my mw <<<"$(panel)"
point $((mx + 260)) $((my + 16))
maximized="35x32+$((mx + mw - 82))+$((my + 1))"
shown=$(still_digest "$maximized") || fail "the maximized window's button never held still"
[[ $shown != "$normal" ]] || fail "the maximized window's button still shows the maximize image"
point $((mx + mw - 82 + 17)) $((my + 17))
xdotool click 1
wait_for '[[ $(last_report) == "maximize button 18 Maximalizovat" && $(panel) == "$px $py $pw" ]]' 10 ||
  fail "the button did not restore the window (panel at $(panel), was $px $py $pw), or says \"$(last_report)\""
point $((px + 260)) $((py + 16))
wait_for '[[ $(region '"$button"') == "$normal" ]]' 5 || fail "the restored window's button does not show the maximize image"
kill -0 "$viewer" || fail "the viewer died"
echo "weston: ok"
