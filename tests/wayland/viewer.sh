#!/usr/bin/env bash
# The viewer's own keys and gestures on a real Wayland compositor (headless sway, started by
# run.sh), driven by our virtual pointer and keyboard, the screen read back with grim:
# - Ctrl and the wheel zoom about the pointer (the picture's point under it stays within a
#   pixel), Ctrl+0 gives the fit rule's layout back;
# - at 100 % (Ctrl+1) the screen shows the file's pixels, and the wheel, Shift and the wheel, and
#   a drag with Ctrl held pan it by their distances;
# - Right, Space, Left, Home and End step through the pictures in the list and in the view;
# - Ctrl+O shows the file dialog, where a folder's path typed and Enter opens that folder; where
#   the session has a desktop portal (a stand-in on a private bus), the portal's chooser is asked
#   instead, and its choice "celou jejich složku" opens the chosen picture's folder;
# - an animated GIF's frames follow each other on screen.
set -euo pipefail
[[ -n ${E2E_TRACE:-} ]] && PS4='+ $(date +%s.%N | cut -c7-14) ' && set -x
read -ra as_user <<<"$AS_USER"
log=$E2E_OUT/wayland_viewer.log err=$E2E_OUT/wayland_viewer.err
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../e2e/zoom_lib.sh"
[[ -x ${PROHLIZEC_MKMEDIA:-} ]] || fail "no mkmedia at \"${PROHLIZEC_MKMEDIA:-}\" (the build sets PROHLIZEC_MKMEDIA)"

# Pictures the viewer's user can read.
work=$(mktemp -d /tmp/prohlizec-wayland-viewer.XXXXXX)
chmod 755 "$work"
viewer=
start_input
stop_viewer() { [[ -z $viewer ]] || { kill "$viewer" 2>/dev/null || true; wait "$viewer" 2>/dev/null || true; viewer=; }; }
bus= busdir=
# Only what this script started, by its process ids.
cleanup() {
  stop_viewer
  kill "$INPUT_PID" ${PORTAL_PID:-} $bus 2>/dev/null || true
  rm -rf "$work" $busdir
}
trap cleanup EXIT
start_viewer() {
  : >"$log"
  PROHLIZEC_E2E=1 QT_QPA_PLATFORM=wayland "${as_user[@]}" "$PROHLIZEC_BIN" "$@" >"$log" 2>"$err" &
  viewer=$!
}
alive() { kill -0 "$viewer" 2>/dev/null || fail "the viewer died: $(tail -3 "$err")"; }
shown() {  # the label
  local label=$1
  wait_for 'grep -qx "label $label" "$log" && [[ -n $(window browser) ]]' 30 || { alive; fail "the viewer never showed $label"; }
}
# The view's client area: beside the left panel (185) and the splitter (3), between the title
# panel (33) and the status panel (32), inside the window's sizing frame and the view's border.
client_area() {
  local x y w h
  read -r x y w h _ <<<"$(window browser)"
  echo $((x + 4 + 189)) $((y + 4 + 34)) $((w - 8 - 190)) $((h - 8 - 67))
}
# grim's pictures show the pointer: it rests on the picture list (off the view) while they are taken.
off_view() { input move $((cx - 100)) $((cy + ch - 20)); }
capture() {  # X Y W H within the client area, the file's name
  grim -t ppm -g "$((cx + $1)),$((cy + $2)) $3x$4" "$work/$5.ppm"
}
zooms() { grep -c '^zoom ' "$log" || true; }
near_marker() {  # the dark square's centre, looked for near (X, Y) of the client area
  local x y
  capture $(($1 - 60)) $(($2 - 60)) 120 120 near || return 1
  read -r x y <<<"$(probe centroid "$work/near.ppm")" || return 1
  "$python" -c "import sys; print(float(sys.argv[1]) + $1 - 60, float(sys.argv[2]) + $2 - 60)" "$x" "$y"
}

# ---- Ctrl and the wheel, Ctrl+0 ------------------------------------------------------------
colour=90,160,210
convert -size 3000x2000 xc:"rgb($colour)" -fill black -draw 'rectangle 1800,1100 1815,1115' "$work/marked.png"
start_viewer "$work/marked.png"
shown 1/1
read -r cx cy cw ch <<<"$(client_area)"
fitted=$(probe fit "$cw" "$ch" 3000 2000)
wait_for 'capture 0 0 "$cw" "$ch" view && [[ $(probe box "$work/view.ppm" "$colour") == "$fitted" ]]' 10 ||
  fail "the fitted picture lies at $(probe box "$work/view.ppm" "$colour"), not at $fitted as the fit rule says"
read -r mx my <<<"$(probe centroid "$work/view.ppm")"
ax=$(printf '%.0f' "$mx") ay=$(printf '%.0f' "$my")
input move $((cx + ax)) $((cy + ay))
input hold ctrl
input wheel -3
input hold none
wait_for '[[ $(zooms) -ge 1 ]]' 10 || fail "Ctrl and the wheel did not zoom"
off_view
wait_for 'read -r nx ny <<<"$(near_marker "$ax" "$ay")" && kept "$mx" "$my" "$nx" "$ny" "$ax" "$ay" 1.953125' 5 ||
  fail "zoomed in about ($ax, $ay), the square went from ($mx, $my) to ($nx, $ny)"
input hold ctrl
input key 0
input hold none
wait_for 'capture 0 0 "$cw" "$ch" view && [[ $(probe box "$work/view.ppm" "$colour") == "$fitted" ]]' 5 ||
  fail "after Ctrl+0 the picture lies at $(probe box "$work/view.ppm" "$colour"), not at $fitted"
stop_viewer

# ---- 100 % and panning ------------------------------------------------------------------------
probe coded "$work/coded.png" 2000 1500
chmod 644 "$work/coded.png"
start_viewer "$work/coded.png"
shown 1/1
read -r cx cy cw ch <<<"$(client_area)"
input move $((cx + cw / 2)) $((cy + ch / 2))
input hold ctrl
input key 1
input hold none
off_view
at() { capture $((cw / 2 - 100)) $((ch / 2 - 50)) 200 100 patch && probe position "$work/patch.ppm"; }
wait_for '[[ $(at | cut -d" " -f3) == 0 ]]' 10 || fail "at 100 % the screen is not the file's pixels: $(at)"
read -r px py _ <<<"$(at)"
input move $((cx + cw / 2)) $((cy + ch / 2))
input wheel 1
off_view
moved "a wheel notch" 0 60
input move $((cx + cw / 2)) $((cy + ch / 2))
input hold shift
input wheel 1
input hold none
off_view
moved "Shift and a wheel notch" 60 0
input move $((cx + cw / 2)) $((cy + ch / 2))
input hold ctrl
input down
input move $((cx + cw / 2 - 50)) $((cy + ch / 2 - 40))
input move $((cx + cw / 2 - 100)) $((cy + ch / 2 - 80))
input up
input hold none
off_view
moved "a drag with Ctrl held" 100 80
stop_viewer

# ---- the keys, Ctrl+O ------------------------------------------------------------------------
mkdir "$work/Barvy" "$work/Druha"
for i in 1 2 3 4 5; do convert -size 400x300 xc:"rgb($((i * 40)),90,140)" "$work/Barvy/barva$i.png"; done
for i in 1 2; do convert -size 300x300 xc:"rgb(30,$((i * 90)),30)" "$work/Druha/druha$i.png"; done
start_viewer "$work/Barvy"
shown 1/5
labels() { count '^label '; }
steps() {  # key, label
  local before=$(labels) line
  input key "$1"
  wait_for '[[ $(labels) -gt $before ]]' 10 || { alive; fail "$1 ($focus) loaded no picture (wanted $2)"; }
  line=$(grep '^label ' "$log" | sed -n "$((before + 1))p")
  [[ $line == "label $2" ]] || fail "$1 ($focus) gave \"$line\", not \"label $2\""
}
focus=list  # pictures opened give the list the keyboard
steps Right 2/5
steps Left 1/5
input key BackSpace
focus=tree
input key space  # the tree's own: nothing is loaded, as the next label shows
input key Return
focus=list
steps Right 2/5
steps space 3/5
steps Left 2/5
steps End 5/5
focus=view
input key Tab
steps Home 1/5
steps Right 2/5
steps End 5/5
dialog() { swaymsg -t get_tree | grep -c '"name": "Otevřít obrázky nebo složku"' || true; }
input hold ctrl
input key o
input hold none
wait_for '[[ $(dialog) -gt 0 ]]' 10 || fail "Ctrl+O showed no file dialog"
input type "$work/Druha"
input key Return
wait_for 'grep -qx "node Vlastní obrázky/Druha" "$log" && grep -q "^label 1/2$" "$log"' 10 ||
  fail "the folder chosen in the dialog was not opened: $(grep -E '^(node|label)' "$log" | tail -2 | tr '\n' ' ')"
stop_viewer

# ---- Ctrl+O where a desktop portal is -----------------------------------------------------------
[[ -x ${PROHLIZEC_FAKE_PORTAL:-} ]] || fail "no stand-in portal at \"${PROHLIZEC_FAKE_PORTAL:-}\""
busdir=$("${as_user[@]}" mktemp -d /tmp/prohlizec-bus.XXXXXX)
install -m 755 "$PROHLIZEC_FAKE_PORTAL" "$work/fake_portal"
"${as_user[@]}" dbus-daemon --session --nofork --address="unix:path=$busdir/bus" --print-address=1 >"$work/bus" 2>>"$err" &
bus=$!
wait_for '[[ -s $work/bus ]]' 10 || fail "the private session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
coproc PORTAL { exec "${as_user[@]}" "$work/fake_portal" folder "$work/Druha/druha2.png"; }
read -r -t 10 ready <&"${PORTAL[0]}" && [[ $ready == ready ]] || fail "the stand-in portal did not start"
start_viewer "$work/Barvy"
shown 1/5
input hold ctrl
input key o
input hold none
wait_for 'grep -qx "node Vlastní obrázky/Druha" "$log" && grep -q "^label 1/2$" "$log"' 10 ||
  fail "the portal's choice of the folder was not opened: $(grep -E '^(node|label|file)' "$log" | tail -3 | tr '\n' ' ')"
grep -qx "file dialog portal" "$log" && ! grep -qx "file dialog" "$log" || fail "the viewer showed a dialog of its own"
asked=()
for _ in 1 2 3 4; do read -r -t 5 line <&"${PORTAL[0]}" && asked+=("$line"); done
[[ "${asked[*]}" == "title Otevřít obrázky nebo složku multiple 1 filters a(sa(us)) choices a(ssa(ss)s)" ]] ||
  fail "the portal was asked: ${asked[*]}"
stop_viewer
kill "$PORTAL_PID" "$bus" 2>/dev/null || true
wait "$bus" 2>/dev/null || true
bus=
unset DBUS_SESSION_BUS_ADDRESS

# ---- a moving picture -------------------------------------------------------------------------
QT_QPA_PLATFORM=offscreen "$PROHLIZEC_MKMEDIA" animations "$work/anim" 2>/dev/null || fail "mkmedia made no animations"
chmod -R a+rX "$work/anim"
start_viewer "$work/anim/animace.gif"
shown 1/1
read -r cx cy cw ch <<<"$(client_area)"
off_view
# The bar along the bottom of the 160x120 picture, centred in the view; its colour names the
# frame. Looked at again and again for three seconds, the frames follow each other in order.
seen=()
for ((i = 0; i < 60; i++)); do
  capture $(((cw + 2) / 2)) $(((ch + 2) / 2 + 50)) 1 1 bar
  seen+=("$(tail -c 3 "$work/bar.ppm" | od -An -tu1 | tr -s ' ' | sed 's/^ //; s/ /,/g')")
  sleep 0.05
done
"$python" - "${seen[@]}" <<'PY' || fail "the frames did not follow each other: ${seen[*]}"
import sys
frames = ["255,0,0", "0,255,0", "0,0,255", "255,255,0"]
runs = [c for i, c in enumerate(sys.argv[1:]) if i == 0 or c != sys.argv[i]]
assert all(c in frames for c in runs), runs
assert len(runs) >= 4, runs
assert all(frames.index(b) == (frames.index(a) + 1) % 4 for a, b in zip(runs, runs[1:])), runs
PY
alive
echo "wayland viewer: ok"
