#!/usr/bin/env bash
# A second start with pictures hands them to the running copy: it adds them to the third root,
# shows the first and comes forward (restored from minimised, in front and active). The second
# start gives its paths relative to its own working folder. A malformed message to the running
# copy is dropped and leaves it running. Single files given by later starts join the one node of
# single files; more than a list holds, or than a message holds, are said to be left out. A
# folder of photos replaces the picture on screen without showing the bare view in between.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-own-second.XXXXXX)
viewer= cover=
trap '{ [[ -n $cover ]] && kill "$cover" 2>/dev/null || true; }; stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/own_second_start.log
export log
hex() { printf '0x%x' "$1"; }
top_window() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tail -1; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -1; }
in_front() { [[ $(top_window) == "$1" && $(active_window) == "$1" ]]; }
export -f top_window active_window in_front

mkdir "$work/První" "$work/Druhá"
convert -size 300x200 xc:'rgb(200,30,30)' "$work/První/p.png"
convert -size 300x200 xc:'rgb(30,30,200)' "$work/Druhá/d1.png"
convert -size 300x200 xc:'rgb(30,200,30)' "$work/Druhá/d2.png"

wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' 15 || fail "no window manager"
start_viewer "$work/První"
await_viewer "label 1/1"
read -r cx cy <<<"$(view_centre "$win")"

# Covered by another program's window and minimised.
xmessage -geometry 500x300+200+200 "over the viewer" 2>/dev/null &
cover=$!
wait_for '[[ $(active_window) != '"$(hex "$win")"' ]]' 10 || fail "the covering window took no focus"
xdotool windowminimize --sync "$win"
wait_for '[[ -z $(viewer_windows) ]]' 5 || fail "the window did not minimise"

# The second start, from the pictures' folder, naming a file relatively.
(cd "$work/Druhá" && timeout 10 "$PROHLIZEC_BIN" d2.png) || fail "the second start exited with $?"
wait_for 'grep -qx "node Vlastní obrázky/Vybrané obrázky" "$log"' 10 || fail "the running copy did not add the file"
grep '^list ' "$log" | tail -1 | grep -qx "list d2.png" || fail "the running copy lists $(grep '^list ' "$log" | tail -1)"
wait_for '[[ -n $(viewer_windows) ]]' 10 || fail "the minimised copy was not restored"
wait_for "in_front $(hex "$win")" 10 || fail "the running copy did not come forward"
wait_for 'near "$(pixel_at "$cx" "$cy")" 30,200,30' 10 || fail "the running copy does not show the new picture"

# Anything else on its socket is dropped; the copy goes on and serves the next start.
socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s | head -1)
[[ -n $socket ]] || fail "no socket of the running copy"
python3 - "$socket" <<'PY'
import socket, sys
for message in [b"open 2 4 0\nab\0\0", b"open 99999999 1 0\n/\0", b"open 1 3 0\nrel\0", b"open 1 8 0\n/a\0/b\0\0\0", b"x" * 5000]:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    try:
        s.sendall(message)
        s.settimeout(5)
        s.recv(1)  # the copy closes the connection
    except OSError:
        pass
    s.close()
PY
kill -0 "$viewer" || fail "a malformed message ended the running copy"
timeout 10 "$PROHLIZEC_BIN" "$work/Druhá" || fail "the second start with a folder exited with $?"
wait_for 'grep -qx "node Vlastní obrázky/Druhá" "$log"' 10 || fail "the running copy did not add the folder"
wait_for 'grep "^list " "$log" | tail -1 | grep -qx "list d1.png|d2.png"' 10 || fail "the folder lists $(grep '^list ' "$log" | tail -1)"
wait_for 'near "$(pixel_at "$cx" "$cy")" 30,30,200' 10 || fail "the running copy does not show the folder's first picture"
[[ $(viewer_windows | wc -l) -eq 1 ]] || fail "a second start made a window of its own"

# The picture on screen stays until the folder's first photo can be painted: every sample of the
# view's centre in between is the one picture (blue) or the other (red), never the bare view.
mkdir "$work/Fotky"
convert -size 4000x3000 xc:'rgb(200,30,30)' -attenuate 0.5 +noise Gaussian -quality 90 "$work/Fotky/photo.jpg"
trace=$(dirname "$PROHLIZEC_BIN")/../tools/pixel_trace
"$trace" "$cx" "$cy" 20000 >"$work/trace" &
tracer=$!
wait_for '[[ -s $work/trace ]]' 5 || fail "the pixel trace did not start"
timeout 10 "$PROHLIZEC_BIN" "$work/Fotky" || fail "the second start with photos exited with $?"
reddish() { local r g b; IFS=, read -r r g b <<<"$1"; ((r > g + 50 && r > b + 50)); }
blueish() { local r g b; IFS=, read -r r g b <<<"$1"; ((b > r + 50 && b > g + 50)); }
export -f reddish
wait_for 'reddish "$(pixel_at "$cx" "$cy")"' 20 || fail "the running copy does not show the photo"
kill "$tracer"
wait "$tracer" 2>/dev/null || true
while read -r ms colour; do
  reddish "$colour" || blueish "$colour" || fail "at $ms ms the view showed $colour between the two pictures"
done <"$work/trace"

# Files from one start and then another: one node of single files, the last given shown.
timeout 10 "$PROHLIZEC_BIN" "$work/Druhá/d1.png" || fail "the second start with a second file exited with $?"
wait_for 'grep "^list " "$log" | tail -1 | grep -qx "list d2.png|d1.png"' 10 ||
  fail "the single files of two starts list as $(grep '^list ' "$log" | tail -1)"
wait_for 'grep "^label " "$log" | tail -1 | grep -qx "label 2/2"' 10 || fail "the file given last is not shown"
wait_for 'near "$(pixel_at "$cx" "$cy")" 30,30,200' 10 || fail "the file given last is not on screen"

# More files than a list holds: the first are kept and the running copy says the rest were left out.
mkdir "$work/many"
python3 -c 'import os, sys
for i in range(10001): os.link(sys.argv[1], "%s/f%05d.png" % (sys.argv[2], i))' "$work/Druhá/d1.png" "$work/many"
timeout 20 "$PROHLIZEC_BIN" "$work/many"/* || fail "the second start with 10,001 files exited with $?"
wait_for 'grep -q "^box.Chyba.OK$" "$log"' 20 || fail "10,001 files given by a second start were cut short without a word"
xdotool key Return
wait_for 'grep "^label " "$log" | tail -1 | grep -qx "label 3/10000"' 10 ||
  fail "after the notice the label reads $(grep '^label ' "$log" | tail -1)"

# Names so long that not all of 10,001 fit in one message (1 MiB of paths): a fresh copy shows
# those that came, the first, and says the rest were left out, as it says a cut of its own.
stop_viewer
mkdir "$work/long"
fitting=$(python3 -c 'import os, sys
paths = ["%s/n%05d-%s.png" % (sys.argv[2], i, "x" * 94) for i in range(10001)]
for p in paths: os.link(sys.argv[1], p)
room, sent = 1 << 20, 0
for p in paths:
    room -= len(p.encode()) + 1
    if room < 0: break
    sent += 1
print(sent)' "$work/Druhá/d1.png" "$work/long")
start_viewer "$work/První"
await_viewer "label 1/1"
timeout 20 "$PROHLIZEC_BIN" "$work/long"/* || fail "the second start with 10,001 long names exited with $?"
wait_for 'grep -q "^box.Chyba.OK$" "$log"' 20 ||
  fail "10,001 files of long names given by a second start were cut short without a word: $(grep '^label ' "$log" | tail -1)"
xdotool key Return
wait_for 'grep "^label " "$log" | tail -1 | grep -qx "label 1/$fitting"' 10 ||
  fail "after the notice the label reads $(grep '^label ' "$log" | tail -1), not 1/$fitting"
echo "own second start: ok"
