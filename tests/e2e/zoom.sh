#!/usr/bin/env bash
# Zoom and pan in the view, as a user does them (real X input, the screen read back):
# - Ctrl and the wheel zoom about the pointer: the picture's point under it stays there within a
#   pixel, in and out;
# - Ctrl++ and Ctrl+- step about the view's centre, and Ctrl+0 gives back the fit pixel for pixel;
# - a zoom past the size the picture was decoded at sharpens it, and at 100 % (Ctrl+1) every
#   pixel on screen is the file's; Ctrl+1 from the fit too, about the view's centre;
# - enlarged to twice its size or more, a picture shows its pixels as squares, unsmoothed (below
#   that, smoothed as before);
# - the picture is panned by a scroll bar, the wheel, Shift and the wheel, the focused view's
#   arrow keys and a drag with Ctrl held, each by the distance it should;
# - a 24-megapixel photo zoomed in by the wheel is decoded again, larger (the README's
#   screenshot of a zoomed photo is taken here).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/own_lib.sh"
source "$(dirname "$0")/zoom_lib.sh"

work=$(mktemp -d /tmp/prohlizec-zoom.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/zoom.log
export log

# The view's client area (or a part of it: X Y W H within it) as a PPM.
capture() {
  local cx cy cw ch
  read -r cx cy cw ch <<<"$(client_area)"
  import -window root -crop "${3:-$cw}x${4:-$ch}+$((cx + ${1:-0}))+$((cy + ${2:-0}))" -depth 8 "ppm:$work/${5:-view}.ppm"
}
zooms() { grep -c '^zoom ' "$log" || true; }
# The dark square's centre within the client area: near (X, Y) when given (the scroll bars lie
# elsewhere), else anywhere in it.
marker() {
  local c
  if [[ -n ${1:-} ]]; then
    capture $(($1 - 60)) $(($2 - 60)) 120 120 near && c=$(probe centroid "$work/near.ppm") || return 1
    read -r x y <<<"$c" && python3 -c "import sys; print(float(sys.argv[1]) + $1 - 60, float(sys.argv[2]) + $2 - 60)" $x $y
  else
    capture && probe centroid "$work/view.ppm"
  fi
}

# ---- Ctrl and the wheel about the pointer; the keys; Ctrl+0 --------------------------------
# A light picture with a dark square well off its centre, three times the view's size.
colour=90,160,210
convert -size 3000x2000 xc:"rgb($colour)" -fill black -draw 'rectangle 1800,1100 1815,1115' "$work/marked.png"
start_viewer "$work/marked.png"
wait_for 'grep -qx "label 1/1" "$log" && [[ -n $(viewer_windows) ]]' 30 || fail "the picture was not shown"
wait_for 'marker >/dev/null 2>&1' 10 || fail "no dark square in the fitted picture"
# The window manager's placement settles, and the view with it.
wait_placed "$(viewer_windows | head -1)" || fail "the window did not stay where the window manager put it"
read -r cx cy cw ch <<<"$(client_area)"
still_digest "${cw}x${ch}+$cx+$cy" >/dev/null || fail "the fitted picture never held still"
capture && cp "$work/view.ppm" "$work/fitted.ppm"
read -r mx my <<<"$(probe centroid "$work/fitted.ppm")"
ax=$(printf '%.0f' "$mx") ay=$(printf '%.0f' "$my")
xdotool mousemove $((cx + ax)) $((cy + ay)) sleep 0.2
# In by three notches, then out by two, the pointer resting.
for step in "4 3" "5 2"; do
  read -r button notches <<<"$step"
  before=$(zooms)
  xdotool keydown ctrl
  for ((i = 0; i < notches; i++)); do xdotool click "$button"; done
  xdotool keyup ctrl
  wait_for '[[ $(zooms) -eq $((before + notches)) ]]' 10 || fail "Ctrl and the wheel did not zoom ($(zooms) zooms)"
  ratio=$(python3 -c "print(1.25 ** ($notches if $button == 4 else -$notches))")
  wait_for 'read -r nx ny <<<"$(marker "$ax" "$ay")" && kept "$mx" "$my" "$nx" "$ny" "$ax" "$ay" "$ratio"' 5 ||
    fail "zoomed by $ratio about ($ax, $ay), the square went from ($mx, $my) to ($nx, $ny)"
  mx=$nx my=$ny
done
# The keys zoom about the view's centre; Ctrl+0 is the design's fit again: the picture where the
# fit rule puts it, and its pixels but for the dark square's edges (now scaled from the sharper
# decode the zoom brought).
fitted=$(probe fit "$cw" "$ch" 3000 2000)
[[ $(probe box "$work/fitted.ppm" "$colour") == "$fitted" ]] ||
  fail "the fitted picture lies at $(probe box "$work/fitted.ppm" "$colour"), not at $fitted"
before=$(zooms)
xdotool key ctrl+plus ctrl+plus ctrl+minus
wait_for '[[ $(zooms) -eq $((before + 3)) ]]' 10 || fail "Ctrl++ and Ctrl+- did not zoom"
xdotool key ctrl+0
wait_for 'capture && [[ $(probe box "$work/view.ppm" "$colour") == "$fitted" ]]' 5 ||
  fail "after Ctrl+0 the picture lies at $(probe box "$work/view.ppm" "$colour"), not at $fitted"
differ=$(compare -metric AE -fuzz 10% "$work/view.ppm" "$work/fitted.ppm" null: 2>&1 || true)
((differ < 40)) || fail "after Ctrl+0 $differ pixels differ from the fitted picture's"
stop_viewer

# ---- sharpening, 100 %, panning -------------------------------------------------------------
# Every pixel says where it is; its odd and even columns differ sharply in blue.
probe coded "$work/coded.png" 2000 1500
start_viewer "$work/coded.png"
wait_for 'grep -qx "label 1/1" "$log" && [[ -n $(viewer_windows) ]]' 30 || fail "the coded picture was not shown"
read -r cx cy cw ch <<<"$(client_area)"
patch() { capture $((cw / 2 - 100)) $((ch / 2 - 50)) 200 100 patch; }
# Fitted it is decoded at less than half its size: the columns blur into one another.
patch
(($(probe contrast "$work/patch.ppm" | cut -d. -f1) < 20)) || fail "the fitted picture is not decoded smaller"
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.2 key ctrl+plus ctrl+plus ctrl+plus ctrl+plus
wait_for 'grep -q "^sharper 2000x1500$" "$log"' 10 || fail "a zoom past the decoded size brought no sharper picture"
wait_for 'patch && (($(probe contrast "$work/patch.ppm" | cut -d. -f1) > 40))' 5 ||
  fail "zoomed past the decoded size, the picture is not sharp (contrast $(probe contrast "$work/patch.ppm"))"
xdotool key ctrl+1
at() { patch && probe position "$work/patch.ppm"; }
wait_for '[[ $(at | cut -d" " -f3) == 0 ]]' 5 || fail "at 100 % the screen is not the file's pixels: $(at)"
read -r px py _ <<<"$(at)"
# Each way of panning, and how far it should take the patch (moved).
xdotool click 5
moved "a wheel notch" 0 60
xdotool keydown shift click 5 keyup shift
moved "Shift and a wheel notch" 60 0
xdotool key Tab Down Right  # from the list (opened pictures give it the keyboard) Tab gives the view
moved "Down and Right in the view" 20 20
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) keydown ctrl mousedown 1 sleep 0.1 \
  mousemove $((cx + cw / 2 - 60)) $((cy + ch / 2 - 40)) sleep 0.1 \
  mousemove $((cx + cw / 2 - 100)) $((cy + ch / 2 - 80)) sleep 0.2 mouseup 1 keyup ctrl
moved "a drag with Ctrl held" 100 80
read -r wx wy _ <<<"$(exact_box "$(viewer_windows | head -1)")"
# The horizontal bar's right arrow, at the client area's bottom right beside the vertical bar.
xdotool mousemove $((cx + cw - 24)) $((cy + ch - 6)) sleep 0.2 click 1
moved "the scroll bar's arrow" 20 0
read -r nx ny _ <<<"$(exact_box "$(viewer_windows | head -1)")"
[[ "$nx $ny" == "$wx $wy" ]] || fail "panning moved the window"
# Ctrl+1 from the fit shows 100 % about the view's centre too: the picture's middle there.
xdotool key ctrl+0 ctrl+1
wait_for 'read -r px py bad <<<"$(at)" && ((bad == 0 && (px - 900) ** 2 <= 9 && (py - 700) ** 2 <= 9))' 5 ||
  fail "Ctrl+1 from the fit shows the picture's ($px, $py) at the patch, not its middle (900, 700)"
stop_viewer

# ---- square pixels from 200 % ----------------------------------------------------------------
# A checkerboard of single black and white pixels: unsmoothed, the screen shows only those two
# colours at any enlargement; smoothed, greys between them.
convert -size 200x150 pattern:gray50 -type TrueColor "$work/checker.png"
start_viewer "$work/checker.png"
wait_for 'grep -qx "label 1/1" "$log" && [[ -n $(viewer_windows) ]]' 30 || fail "the checkerboard was not shown"
read -r cx cy cw ch <<<"$(client_area)"
colours() { capture $((cw / 2 - 30)) $((ch / 2 - 30)) 60 60 middle && convert "$work/middle.ppm" -format %k info:; }
# At its own size (it fits), the file's two colours.
wait_for '[[ $(colours) == 2 ]]' 5 || fail "the checkerboard at its size shows $(colours) colours"
xdotool mousemove $((cx - 60)) $((cy + ch - 40)) key ctrl+plus ctrl+plus ctrl+plus  # 195 %
wait_for 'grep -q "^zoom 1.9531 " "$log"' 10 || fail "three zoom steps did not reach 195 %: $(grep "^zoom" "$log" | tail -1)"
wait_for '(($(colours) > 2))' 5 || fail "at 195 % the checkerboard is not smoothed ($(colours) colours)"
xdotool key ctrl+plus  # 244 %
wait_for 'grep -q "^zoom 2.4414 " "$log"' 10 || fail "a fourth zoom step did not reach 244 %: $(grep "^zoom" "$log" | tail -1)"
wait_for '[[ $(colours) == 2 ]]' 5 || fail "at 244 % the checkerboard is smoothed ($(colours) colours), not shown as squares"
stop_viewer

# ---- a photo ------------------------------------------------------------------------------
[[ -x ${PROHLIZEC_MKMEDIA:-} ]] || fail "no mkmedia at \"${PROHLIZEC_MKMEDIA:-}\" (the build sets PROHLIZEC_MKMEDIA)"
QT_QPA_PLATFORM=offscreen "$PROHLIZEC_MKMEDIA" photos "$work/photos" 1 2>/dev/null || fail "mkmedia drew no photo"
start_viewer "$work/photos/photo-01.jpg"
wait_for 'grep -qx "label 1/1" "$log" && [[ -n $(viewer_windows) ]]' 30 || fail "the photo was not shown"
read -r cx cy cw ch <<<"$(client_area)"
xdotool mousemove $((cx + cw * 2 / 5)) $((cy + ch * 3 / 5)) sleep 0.2 keydown ctrl
for _ in 1 2 3 4 5 6 7; do xdotool click 4; done
xdotool keyup ctrl mousemove $((cx - 60)) $((cy + ch - 40))  # the pointer off the view
# Fitted to the view (954 of its 6000 pixels across) it was decoded at a quarter, 1500x1000;
# seven notches in it is 4548 across: decoded again at the smallest eighth that covers that.
wait_for 'grep -qx "sharper 5250x3500" "$log"' 10 || fail "the zoomed photo was not decoded again at 7/8: $(grep sharper "$log")"
# The last paint, for the screenshot: the sharper picture painted, and the view holding still.
wait_for 'sed -n "/^sharper 5250x3500$/,\$p" "$log" | grep -qx "picture painted"' 10 || fail "the sharper photo was not painted"
still_digest "${cw}x${ch}+$cx+$cy" >/dev/null || fail "the zoomed photo never held still"
import -window "$(viewer_windows | head -1)" "$E2E_OUT/zoomed_photo.png"
kill -0 "$viewer" || fail "the viewer died"
echo "zoom: ok"
