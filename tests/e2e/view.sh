#!/usr/bin/env bash
# The picture view as a user meets it, every pixel of it compared with the paper texture tiled
# from the view's origin ($PROHLIZEC_TEXTURE, the build's copy of the program's own):
# - a press on the picture or on the texture beside it leaves the keyboard with the picture list,
#   so Down goes on stepping through the pictures;
# - after "Ano" in the "Chyba" box (the picture hidden) the whole view shows the texture, also
#   once the window is resized or maximized: nothing shows that nothing painted;
# - a picture with transparent and half-transparent pixels is drawn over the texture;
# - at actual size a wheel notch scrolls three lines of 20 pixels, and with the view focused
#   (Tab from the list) an arrow key one line and Page Down a page;
# - a strip far longer than the view, shrunk below a pixel, still shows a row.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/own_lib.sh"
[[ -f ${PROHLIZEC_TEXTURE:-} ]] || fail "no texture at \"${PROHLIZEC_TEXTURE:-}\" (the build sets PROHLIZEC_TEXTURE)"

work=$(mktemp -d /tmp/prohlizec-view.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/view.log
export log

# $frame is the window's sizing frame: none while it is maximized.
frame=$FRAME
# Keeps the last comparison that failed, for the reader of the failure.
keep() { cp "$work/view.png" "$E2E_OUT/view-shown.png"; cp "$work/expected.png" "$E2E_OUT/view-expected.png"; }
export -f keep
export work frame
clicks_at() { xdotool mousemove "$1" "$2" sleep 0.2 click 1 sleep 0.3; }
boxes() { xdotool search --onlyvisible --name '^Chyba$' 2>/dev/null || true; }
export -f boxes

# ---- presses keep the keyboard; the hidden picture's rectangle ------------------------------
# A copy of the program whose second album picture is missing: stepping onto it gives the box.
mkdir "$work/program"
copy_program "$work/program"
rm "$work/program/Blondyny/Blondyna02.jpm"
PROHLIZEC_BIN=$work/program/prohlizec start_viewer
await_viewer "label 1/9"
read -r x y w h <<<"$(exact_box "$win")"
read -r cx cy cw ch <<<"$(client_area)"
clicks_at $((x + FRAME + 60)) $((y + FRAME + 33 + (h - 100) / 2 + 13))  # the list's first row
clicks_at $((cx + cw / 2)) $((cy + ch / 2))                              # the picture
xdotool key Down
wait_for '[[ -n $(boxes) ]]' 10 || fail "Down after a press on the picture did not step the list (no box for the missing picture)"
xdotool key Return  # "Ano": the picture is hidden
wait_for '[[ -z $(boxes) ]]' 10 || fail "the box did not close"
wait_for 'view_shows' 5 || { keep; fail "with the picture hidden the view is not all texture: $(view_shows)"; }
xdotool windowsize "$win" $((w - 120)) $((h - 90))
wait_for '[[ $(exact_box "$win") == "$x $y $((w - 120)) $((h - 90))" ]]' 5 || fail "the window was not resized"
wait_for 'view_shows' 5 || { keep; fail "resized, the view with the picture hidden is not all texture: $(view_shows)"; }
read -r x y w h <<<"$(exact_box "$win")"
clicks_at $((x + w - FRAME - 82 + 17)) $((y + FRAME + 17))  # "maximize": 35x32, 82 from the right
wait_for '[[ $(exact_box "$win" | cut -d" " -f3) -gt $w ]]' 5 || fail "the window was not maximized"
export frame=0
wait_for 'view_shows' 5 || { keep; fail "maximized, the view with the picture hidden is not all texture: $(view_shows)"; }
read -r cx cy cw ch <<<"$(client_area)"
clicks_at $((cx + 5)) $((cy + ch / 2))  # the texture where the picture was
xdotool key Down
wait_for 'grep -qx "label 3/9" "$log"' 10 || fail "Down after a press on the texture did not step the list"
stop_viewer
export frame=$FRAME

# ---- transparency -----------------------------------------------------------------------------
# Left half transparent, right half red at half opacity.
convert -size 160x120 xc:none \( -size 160x120 xc:'rgba(200,30,30,0.5)' \) +append PNG32:"$work/alpha.png"
# 600x4000, every row its own colour: red the row's low byte, green 16 times its high byte.
python3 - "$work/tall.png" <<'PY'
import struct, sys, zlib
w, h = 600, 4000
raw = b''.join(b'\0' + bytes((y & 255, (y >> 8) * 16, 128)) * w for y in range(h))
chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PY
start_viewer "$work/alpha.png" "$work/tall.png"
await_viewer "label 1/2"
# Fit mode centres a picture that fits on the view's outer size (one border wider each way).
read -r cx cy cw ch <<<"$(client_area)"
wait_for "view_shows '$work/alpha.png' $(((cw + 2 - 320) / 2)) $(((ch + 2 - 120) / 2))" 5 ||
  { keep; fail "the transparent picture is not drawn over the texture: $(view_shows "$work/alpha.png" $(((cw + 2 - 320) / 2)) $(((ch + 2 - 120) / 2)))"; }

# ---- scrolling at actual size -----------------------------------------------------------------
win=$(viewer_windows | head -1)
read -r x y w h <<<"$(exact_box "$win")"
clicks_at $((x + FRAME + 60)) $((y + FRAME + 33 + (h - 100) / 2 + 13 + 18))  # the list's second row
wait_for 'grep -qx "label 2/2" "$log"' 10 || fail "the tall picture did not open"
clicks_at $((x + FRAME + 128 + 17)) $((y + FRAME + 17))  # "skutecny_prep": actual size, the list focused
# The picture row at the view's top.
top_row() {
  local r g
  IFS=, read -r r g _ <<<"$(pixel_at $((cx + cw / 2)) "$cy")"
  echo $((r + g / 16 * 256))
}
export -f top_row
export cx cy cw
wait_for '[[ $(top_row) -eq 0 ]]' 5 || fail "at actual size the view does not start at the picture's top (row $(top_row))"
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) sleep 0.2 click 5
wait_for '[[ $(top_row) -eq 60 ]]' 5 || fail "a wheel notch scrolled to row $(top_row), not 60"
xdotool key Tab Down
wait_for '[[ $(top_row) -eq 80 ]]' 5 || fail "Down in the focused view scrolled to row $(top_row), not 80"
xdotool key Next
wait_for '[[ $(top_row) -eq $((80 + ch)) ]]' 5 || fail "Page Down scrolled to row $(top_row), not $((80 + ch)) (a page of $ch)"
stop_viewer

# ---- a strip far longer than the view ---------------------------------------------------------
# 20000x20, fitted: shrunk below a pixel, it still shows a row across the view.
python3 - "$work/strip.png" <<'PY'
import struct, sys, zlib
w, h = 20000, 20
raw = b''.join(b'\0' + bytes((30, 30, 200)) * w for y in range(h))
chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PY
start_viewer "$work/strip.png"
await_viewer "label 1/1"
read -r cx cy cw ch <<<"$(client_area)"
strip_row() { pixels "1x$ch+$((cx + cw / 2))+$cy" | awk '$3 == "30,30,200" {n++} END {print n + 0}'; }
wait_for '(($(strip_row) >= 1))' 5 || fail "the fitted 20000x20 strip shows nothing"
kill -0 "$viewer" || fail "the viewer died"
echo "view: ok"
