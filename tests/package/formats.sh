#!/usr/bin/env bash
# Run by xvfb-run.sh: every MIME type the installed desktop entry offers is opened by the
# installed program, with the packages it depends on and recommends. A picture of each type, in
# one folder given to $PROHLIZEC_BIN: each is listed (its format's reader is there and takes it)
# and shown in turn without a "Chyba" box.
set -euo pipefail
entry=${PROHLIZEC_DESKTOP_ENTRY:-/usr/share/applications/prohlizec.desktop}
folder=$(mktemp -d /tmp/prohlizec-formats.XXXXXX)
viewer=
trap '[[ -n $viewer ]] && kill "$viewer" 2>/dev/null; rm -rf "$folder"' EXIT

# An uncompressed true-colour TGA 2.0, 4x3, with its footer (what Qt's reader takes).
tga() {
  python3 - "$1" <<'PY'
import struct, sys
header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, 4, 3, 24, 0x20)
footer = struct.pack('<II', 0, 0) + b'TRUEVISION-XFILE.\0'
open(sys.argv[1], 'wb').write(header + b'\x20\x60\xc0' * 12 + footer)
PY
}
# The file extension of a sample of each type; a type without one fails the test.
declare -A extension=(
  [image/jpeg]=jpg [image/png]=png [image/gif]=gif [image/webp]=webp [image/bmp]=bmp [image/tiff]=tiff
  [image/x-portable-anymap]=pnm [image/x-portable-bitmap]=pbm [image/x-portable-graymap]=pgm
  [image/x-portable-pixmap]=ppm [image/x-xbitmap]=xbm [image/x-xpixmap]=xpm [image/x-icon]=ico
  [image/vnd.microsoft.icon]=ico [image/x-tga]=tga [image/vnd.wap.wbmp]=wbmp
)
IFS=';' read -ra types <<<"$(sed -n 's/^MimeType=//p' "$entry")"
((${#types[@]} > 0)) || fail "the installed desktop entry lists no MIME types"
names=()
for i in "${!types[@]}"; do
  type=${types[$i]}
  ext=${extension[$type]:-}
  [[ -n $ext ]] || fail "the desktop entry offers $type, which this test has no sample of"
  name=$(printf 'sample%02d.%s' $((i + 1)) "$ext")
  if [[ $ext == tga ]]; then tga "$folder/$name"; else convert -size 40x30 xc:'rgb(30,90,200)' "$folder/$name"; fi
  names+=("$name")
done

log=$E2E_OUT/formats.log
start_viewer "$folder"
export log
count=${#names[@]}
await_viewer "label 1/$count"
listed=$(IFS='|'; echo "list ${names[*]}")
grep -qxF "$listed" "$log" || fail "not every type was listed: $(grep '^list ' "$log" | tail -1)"
next=43  # the next button's left, in the title row
for ((i = 2; i <= count; i++)); do
  xdotool mousemove --window "$win" $((next + 17)) 17 click 1
  wait_for "grep -qx 'label $i/$count' \"\$log\" || grep -q '^box' \"\$log\"" 20 || fail "picture $i/$count was not shown"
  ! grep -q '^box' "$log" || fail "${names[$((i - 1))]} (${types[$((i - 1))]}) gave a box: $(grep '^box' "$log")"
done
echo "formats: every type the desktop entry offers opens (${types[*]})"
