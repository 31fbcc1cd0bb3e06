# Helpers of the own-pictures tests (sourced).

# The centre of the viewer window $1's picture view, on screen: "X Y".
view_centre() {
  local x y w h
  read -r x y w h <<<"$(window_box "$1")"
  echo $(((x + FRAME + 188 + x + w - FRAME) / 2)) $(((y + FRAME + 33 + y + h - FRAME - 32) / 2))
}

# Whether colour "r,g,b" $1 is within 12 of "r,g,b" $2 in every channel (JPEG blurs a little).
near() {
  local a b i
  IFS=, read -ra a <<<"$1"
  IFS=, read -ra b <<<"$2"
  for i in 0 1 2; do
    ((a[i] - b[i] <= 12 && b[i] - a[i] <= 12)) || return 1
  done
}

# A JPEG of $1 with the EXIF orientation $3 written as $2 (an APP1 segment after the SOI).
with_orientation() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
src, dst, orientation = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(src, 'rb').read()
assert data[:2] == b'\xff\xd8'
tiff = b'MM\x00\x2a' + struct.pack('>I', 8) + struct.pack('>H', 1) + \
       struct.pack('>HHIHH', 0x0112, 3, 1, orientation, 0) + struct.pack('>I', 0)
body = b'Exif\x00\x00' + tiff
open(dst, 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + data[2:])
PY
}

# The viewer's main window, and whether its promotional screen (640x480) is up.
main_window() {
  local w
  for w in $(viewer_windows); do
    read -r _ _ width height <<<"$(window_box "$w")"
    ((width != 640 || height != 480)) && { echo "$w"; return; }
  done
}
promotional_screen() {
  local w
  for w in $(viewer_windows); do
    read -r _ _ width height <<<"$(window_box "$w")"
    ((width == 640 && height == 480)) && return 0
  done
  return 1
}
export -f main_window promotional_screen

# The viewer $viewer answers: F1 opens the promotional screen within a second, Escape closes it.
# $1 names the case.
answers_f1() {
  xdotool key F1
  wait_for promotional_screen 1 || {
    kill -0 "$viewer" 2>/dev/null || fail "$1: the viewer died"
    fail "$1: F1 opened no promotional screen within a second"
  }
  xdotool key Escape
  wait_for '! promotional_screen' 5 || fail "$1: the promotional screen did not close"
}

# The kernel's peak of the viewer's resident memory (VmHWM) is below 1 GB; $1 names the case.
below_1gb() {
  local peak
  kill -0 "$viewer" 2>/dev/null || fail "$1: the viewer died"
  peak=$(awk '/^VmHWM/ {print $2}' "/proc/$viewer/status")
  echo "$1: peak $((peak / 1024)) MB"
  ((peak < 1024 * 1024)) || fail "$1: the viewer's memory peaked at $((peak / 1024)) MB"
}
