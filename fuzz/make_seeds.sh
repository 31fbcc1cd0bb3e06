#!/usr/bin/env bash
# Writes a small seed corpus of JPEGs (ImageMagick) into DIR: baseline, progressive, grey,
# CMYK, 4:4:4, with restart markers, odd sizes; and pictures at the fuzzers' limits (FuzzCheck.h:
# 4000 a side, 1 MP): one just within them, progressive CMYK 4:4:4 (the most decoder memory),
# and headers just beyond them, cheap to refuse.
set -euo pipefail
dir=${1:?usage: make_seeds.sh DIR}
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
