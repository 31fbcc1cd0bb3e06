#!/usr/bin/env bash
# Writes a small seed corpus of JPEGs (ImageMagick) into DIR: baseline, progressive, grey,
# CMYK, 4:4:4, with restart markers, odd sizes; and pictures at the fuzzers' limits (FuzzCheck.h:
# 4000 a side, 1 MP): one just within them, progressive CMYK 4:4:4 (the most decoder memory),
# and headers just beyond them, cheap to refuse; photos with an EXIF orientation. With a second
# folder, a small picture of every format the program reads and files that only begin like one
# (text beginning "BM", "P1", "P6", XML, gzip data), for the sniffing.
set -euo pipefail
dir=${1:?usage: make_seeds.sh DIR [FORMATS_DIR]}
formats=${2:-}
mkdir -p "$dir"
src=(-size 40x30 gradient:'#c03020-#2040d0' -fill white -draw 'circle 20,15 26,15')
convert "${src[@]}" -quality 90 "$dir/baseline.jpg"
convert "${src[@]}" -quality 75 -interlace Plane "$dir/progressive.jpg"
convert "${src[@]}" -colorspace Gray -quality 90 "$dir/grey.jpg"
convert "${src[@]}" -colorspace CMYK -quality 90 "$dir/cmyk.jpg"
convert "${src[@]}" -sampling-factor 4:4:4 -quality 95 "$dir/444.jpg"
convert "${src[@]}" -define jpeg:restart-interval=1 -quality 80 "$dir/restart.jpg"
convert -size 17x3 plasma:fractal -quality 60 "$dir/odd.jpg"
convert -size 9x40 gradient:gray20-gray90 -interlace Plane -colorspace Gray "$dir/grey-progressive.jpg"
convert -size 1000x1000 xc:'#808080' -colorspace CMYK -sampling-factor 1x1 -interlace Plane \
  -quality 50 "$dir/limit-cmyk-progressive.jpg"
convert -size 4001x2 xc:gray -quality 50 "$dir/beyond-side.jpg"
convert -size 1001x1000 xc:gray -interlace Plane -quality 50 "$dir/beyond-pixels.jpg"
# An EXIF block (orientation 3, 6, 8) right after the start marker, as cameras write it.
for orientation in 3 6 8; do
  python3 - "$dir/baseline.jpg" "$dir/exif-$orientation.jpg" "$orientation" <<'PY'
import struct, sys
src, dst, orientation = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(src, 'rb').read()
tiff = b'MM\x00\x2a' + struct.pack('>I', 8) + struct.pack('>H', 1) + \
       struct.pack('>HHIHH', 0x0112, 3, 1, orientation, 0) + struct.pack('>I', 0)
body = b'Exif\x00\x00' + tiff
open(dst, 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + data[2:])
PY
done

[[ -n $formats ]] || exit 0
mkdir -p "$formats"
for ext in png gif webp bmp tiff pbm pgm ppm xbm xpm ico wbmp; do
  convert "${src[@]}" "$formats/picture.$ext"
done
# TGA as Qt reads it: uncompressed true colour with the version 2 footer.
python3 - "$formats/picture.tga" <<'PY'
import struct, sys
header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, 4, 3, 24, 0x20)
open(sys.argv[1], 'wb').write(header + b'\x20\x60\xc0' * 12 + struct.pack('<II', 0, 0) + b'TRUEVISION-XFILE.\0')
PY
printf 'BMW notes: oil change at 30000 km\n' >"$formats/BMW-notes.txt"
printf 'P1 agenda: budget, plans\n' >"$formats/P1-agenda.txt"
printf 'P6-notes\n1. call the office\n' >"$formats/P6-notes.txt"
printf '<?xml version="1.0"?>\n<notes><note>hi</note></notes>\n' >"$formats/notes.xml"
printf 'started\n' | gzip -9n >"$formats/log.gz"
