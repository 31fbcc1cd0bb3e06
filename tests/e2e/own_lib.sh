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
