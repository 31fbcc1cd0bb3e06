#!/usr/bin/env bash
# Folders of pictures at the limits, stepped through with Right (written by large_pictures.py):
# six animations of 256 MB of frames each, the most that plays, and 100-megapixel PNGs at actual
# size, each decoded whole. The viewer keeps of the neighbours what fits in its budget beside the
# picture shown, so its memory peaks below 1 GB (the kernel's VmHWM), and it answers throughout:
# F1 opens the promotional screen within a second while the next picture is being decoded.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-large.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/large_pictures.log
export log
python3 "$(dirname "$0")/large_pictures.py" animations "$work/moving"
python3 "$(dirname "$0")/large_pictures.py" pngs "$work/large" 4

# Whether the viewer's resident memory has held within 4 MB for half a second: what it decodes
# ahead is decoded, as for a user who looks at each picture a while.
settled() {
  local before after
  before=$(awk '/^VmRSS/ {print $2}' "/proc/$viewer/status")
  sleep 0.5
  after=$(awk '/^VmRSS/ {print $2}' "/proc/$viewer/status")
  ((after - before < 4096 && before - after < 4096))
}

# Steps through folder $1 of $2 pictures, at actual size when $3 is "actual".
browse() {
  local folder=$1 count=$2 i
  start_viewer "$folder"
  await_viewer "label 1/$count" 60
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  if [[ ${3:-} == actual ]]; then
    xdotool key ctrl+1
    wait_for 'grep -q "^sharper 10000x10000$" "$log"' 60 || fail "$folder: Ctrl+1 did not show the picture whole"
  fi
  for ((i = 2; i <= count; i++)); do
    wait_for settled 60 || fail "$folder: the viewer's memory did not settle"
    xdotool key Right
    answers_f1 "$folder, the step to $i"
    wait_for "grep -qx 'label $i/$count' \"\$log\"" 60 || fail "$folder: Right did not reach $i: $(grep '^label' "$log" | tail -1)"
  done
}

browse "$work/moving" 6
# The last one plays: the animations were held whole, not shown still.
wait_for 'sed -n "/^label 6\/6$/,\$p" "$log" | grep -q "^frame [1-9]"' 10 || fail "the last animation does not play"
below_1gb "six animations"
stop_viewer

browse "$work/large" 4 actual
below_1gb "100-megapixel PNGs at actual size"
stop_viewer
echo "large pictures: ok"
