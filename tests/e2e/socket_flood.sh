#!/usr/bin/env bash
# A process of the same user floods the single-instance socket: 1,100 connections, each with
# the start of a 1 MB message, held, against a viewer limited to 1,024 descriptors. The window
# keeps painting, the viewer's CPU stays near idle, an error box opened meanwhile (F1 with the
# promotional picture missing) paints, and a later start's picture is shown once the attacker
# lets go.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/own_lib.sh"
source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"

work=$(mktemp -d /tmp/prohlizec-socket.XXXXXX)
viewer= attacker= later=
cleanup() {
  for pid in $later $attacker $viewer; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/copy"
copy_program "$work/copy"
rm "$work/copy/data/Kav4.jpm"  # F1 gives the "Chyba" box
convert -size 300x200 xc:'rgb(250,140,0)' "$work/later.png"
log=$E2E_OUT/socket_flood.log
export log
: >"$log"
PROHLIZEC_E2E=1 prlimit --nofile=1024 -- "$work/copy/prohlizec" >>"$log" 2>"$E2E_OUT/socket_flood.err" &
viewer=$!
wait_for 'grep -qx "label 1/9" "$log"' 20 || fail "the viewer showed no first picture"
wait_for '[[ -S $XDG_RUNTIME_DIR/TApplication-Prohlizec ]]' 10 || fail "the viewer does not listen"
win=$(viewer_windows | head -1)

# Eleven processes of 100 connections each (so no descriptor limit of theirs is in the way); the
# file "ready" is written once all are connected. They hold on until they are ended.
python3 - "$XDG_RUNTIME_DIR/TApplication-Prohlizec" "$work/ready" <<'PY' &
import os, signal, socket, sys
path, ready = sys.argv[1:3]
connected, tell = os.pipe()
children = []
for _ in range(11):
    pid = os.fork()
    if pid == 0:
        held = []
        for _ in range(100):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            s.setblocking(False)
            try:
                s.send(b'open 1 1048576 0\n/' + b'x' * 65536)
            except OSError:  # closed at once by the viewer
                pass
            held.append(s)
        os.write(tell, b'.')
        signal.pause()
        os._exit(0)
    children.append(pid)
def let_go(*_):
    for child in children:
        os.kill(child, signal.SIGKILL)
    os._exit(0)
signal.signal(signal.SIGTERM, let_go)
for _ in children:
    os.read(connected, 1)
open(ready, 'w').close()
signal.pause()
PY
attacker=$!
wait_for '[[ -e $work/ready ]]' 20 || fail "the attacker did not connect"

cpu() { awk '{print $14 + $15}' "/proc/$viewer/stat"; }  # clock ticks, user and system
ticks=$(getconf CLK_TCK)
start=$(cpu)
# The window paints: the next picture comes on screen.
read -r cx cy <<<"$(view_centre "$win")"
before=$(pixel_at "$cx" "$cy")
xdotool mousemove --window "$win" $button_vpred click 1
wait_for 'grep -qx "label 2/9" "$log"' 5 || fail "the window did not go on to the next picture under the flood"
wait_for '[[ $(pixel_at "$cx" "$cy") != "$before" ]]' 5 || fail "the window did not paint the next picture under the flood"
# A box opened meanwhile paints: its text and button are drawn.
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key F1
wait_for '[[ -n $(xdotool search --onlyvisible --name "^Chyba$" 2>/dev/null) ]]' 5 || fail "F1 gave no \"Chyba\" box under the flood"
box=$(xdotool search --onlyvisible --name '^Chyba$' | head -1)
read -r bx by bw bh <<<"$(window_box "$box")"
wait_for '(( $(import -window root -crop "${bw}x${bh}+$bx+$by" +repage png:- | convert - -format %k info:) > 16 ))' 5 ||
  fail "the \"Chyba\" box opened under the flood did not paint"
xdotool key Escape
wait_for '[[ -z $(xdotool search --onlyvisible --name "^Chyba$" 2>/dev/null) ]]' 5 || fail "the box did not close"
sleep 1  # the CPU is counted over a second more of the flood
used=$(($(cpu) - start))
((used * 100 < 40 * ticks)) || fail "the viewer used $((used * 1000 / ticks)) ms of CPU under the flood"

# The attacker lets go; a later start's picture is shown.
kill "$attacker"
wait "$attacker" 2>/dev/null || true
attacker=
: >"$work/later.out"
(timeout 20 "$work/copy/prohlizec" "$work/later.png"; echo "exit $?" >"$work/later.out") &
later=$!
wait_for '[[ -s $work/later.out ]]' 15 || fail "the later start did not end"
[[ $(cat "$work/later.out") == "exit 0" ]] || fail "the later start ended with $(cat "$work/later.out")"
wait_for 'near "$(pixel_at "$cx" "$cy")" 250,140,0' 10 || fail "the later start's picture is not shown"
kill -0 "$viewer" || fail "the viewer died"
echo "socket flood: ok ($((used * 1000 / ticks)) ms of CPU under the flood)"
