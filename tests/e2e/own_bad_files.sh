#!/usr/bin/env bash
# Bad input among one's own pictures: a pipe, a device, a file that cannot be read, a text file
# named as a picture, a missing path, a name that is no UTF-8, a file deleted after its folder was
# listed, a folder that cannot be read, a folder of 10,000 pictures and more, more files than a
# list holds. The viewer lists what it can, says what it cannot open or left out in a "Chyba"
# box, and goes on; it never writes.
# Run as root, the viewer is started without the capabilities that override file permissions,
# so a file of mode 000 is unreadable to it as to any user.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-own-bad.XXXXXX)
scratch=$(mktemp -d /tmp/prohlizec-own-bad-view.XXXXXX)  # apart: nothing may be written in $work
viewer=
trap 'stop_viewer; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work" "$scratch"' EXIT
log=$E2E_OUT/own_bad_files.log
export log
bin=$PROHLIZEC_BIN
if [[ $(id -u) == 0 ]]; then
  PROHLIZEC_BIN=$work/unprivileged
  printf '#!/bin/sh\nexec setpriv --bounding-set=-dac_override,-dac_read_search -- "%s" "$@"\n' "$bin" >"$PROHLIZEC_BIN"
  chmod +x "$PROHLIZEC_BIN"
fi

error_boxes() { xdotool search --onlyvisible --name '^Chyba$' 2>/dev/null || true; }
export -f error_boxes
# Waits for the "Chyba" box, closes it with Escape ("Ne").
expect_error_box() {
  wait_for '[[ -n $(error_boxes) ]]' 20 || { kill -0 "$viewer" || fail "$1 ended the viewer"; fail "$1 gave no \"Chyba\" box"; }
  xdotool key Escape  # the box is modal and has the focus
  wait_for '[[ -z $(error_boxes) ]]' 10 || fail "the box for $1 did not close"
}
shows() {
  local win cx cy
  win=$(viewer_windows | head -1)
  read -r cx cy <<<"$(view_centre "$win")"
  near "$(pixel_at "$cx" "$cy")" "$1"
}
export -f shows
# The first row of the picture list: a click there gives the list the focus.
first_row() {
  local x y w h
  read -r x y w h <<<"$(window_box "$(viewer_windows | head -1)")"
  echo $((x + FRAME + 60)) $((y + FRAME + 33 + (h - 100) / 2 + 13))
}

mixed=$work/mixed
mkdir "$mixed"
echo "no picture" >"$work/fake.jpg"
convert -size 200x150 xc:'rgb(200,30,30)' "$mixed/a.png"
convert -size 200x150 xc:'rgb(30,30,200)' "$mixed/b-"$'\xff'".png"  # no UTF-8
convert -size 200x150 xc:'rgb(30,200,30)' "$mixed/c-gone.png"
mkfifo "$mixed/fifo.png"
ln -s /dev/zero "$mixed/zero.png"
cp "$mixed/a.png" "$mixed/locked.png" && chmod 000 "$mixed/locked.png"
mkdir "$work/locked-dir" && chmod 000 "$work/locked-dir"
many=$work/many
mkdir "$many"
convert -size 64x48 xc:'rgb(250,140,0)' "$many/IMG_1.png"
more=$work/more  # one more than a list holds
mkdir "$more"
python3 -c 'import os, sys
for i in range(2, 10001): os.link(sys.argv[1] + "/IMG_1.png", sys.argv[1] + "/IMG_%d.png" % i)
for i in range(1, 10002): os.link(sys.argv[1] + "/IMG_1.png", sys.argv[2] + "/IMG_%d.png" % i)' "$many" "$more"
sleep 1.1  # the marker is newer than every fixture, in whole seconds too
touch "$work/marker"

start_viewer "$mixed"
wait_for 'grep -q "^label 1/" "$log"' 30 || fail "the mixed folder was not shown"
grep '^list ' "$log" | tail -1 | grep -qx $'list a.png|b-\ufffd.png|c-gone.png' ||
  fail "the mixed folder lists $(grep '^list ' "$log" | tail -1)"
wait_for 'shows 200,30,30' 10 || fail "the first picture is not on screen"
read -r rx ry <<<"$(first_row)"
xdotool mousemove "$rx" "$ry" click 1
xdotool key Down
wait_for 'grep -qx "label 2/3" "$log"' 10 || fail "the picture with a name that is no UTF-8 did not open"
wait_for 'shows 30,30,200' 10 || fail "the picture with a name that is no UTF-8 is not on screen"
rm "$mixed/c-gone.png"
xdotool key Down
expect_error_box "a file deleted after listing"
[[ $(grep '^label ' "$log" | tail -1) == "label 2/3" ]] || fail "a failed load changed the label"
shows 30,30,200 || fail "a failed load changed the picture"
stop_viewer

# A name that is no UTF-8, given on the command line.
start_viewer "$mixed/b-"$'\xff'".png"
wait_for 'grep -qx "label 1/1" "$log"' 30 || fail "a file named in no UTF-8 on the command line was not shown"
wait_for 'shows 30,30,200' 10 || fail "a file named in no UTF-8 on the command line is not on screen"
stop_viewer

# Given by name, a pipe, a device, an unreadable file, a text file, a missing path and an
# unreadable folder each say so; then the view shows what a node without pictures shows.
for bad in "$mixed/fifo.png" "$mixed/zero.png" "$mixed/locked.png" "$work/fake.jpg" "$work/missing.jpg" "$work/locked-dir"; do
  start_viewer "$bad"
  expect_error_box "$(basename "$bad") given by name"
  kill -0 "$viewer" || fail "$bad ended the viewer"
  wait_for 'grep "^label " "$log" | tail -1 | grep -qx "label 0/0"' 10 ||
    fail "after $(basename "$bad") the label reads \"$(grep '^label ' "$log" | tail -1)\""
  wait_for 'work=$scratch view_shows >/dev/null' 10 ||
    fail "after $(basename "$bad") the view is not the texture: $(work=$scratch view_shows)"
  stop_viewer
done

# While the box for a picture given by name is up, the view behind it shows the texture, not
# what nothing painted; a second start's picture then shows, and "Ano" in the box leaves it on
# screen (the box is about the picture that did not open).
start_viewer "$work/fake.jpg"
wait_for '[[ -n $(error_boxes) ]]' 20 || fail "fake.jpg given by name gave no \"Chyba\" box"
behind_box_is_texture() {
  local cx cy cw ch
  read -r cx cy cw ch <<<"$(client_area)"
  import -window root -crop "${cw}x40+$cx+$cy" +repage "$scratch/strip.png"
  convert -size "${cw}x40" tile:"$PROHLIZEC_TEXTURE" "$scratch/tiled.png"
  compare -metric AE -fuzz 2% "$scratch/strip.png" "$scratch/tiled.png" null: 2>/dev/null
}
wait_for behind_box_is_texture 5 || fail "behind the box for fake.jpg the view is not the texture"
timeout 10 "$PROHLIZEC_BIN" "$mixed/a.png" || fail "the second start exited with $?"
# Below the view's centre: the box lies over it.
below_box() {
  local cx cy
  read -r cx cy <<<"$(view_centre "$(viewer_windows | head -1)")"
  near "$(pixel_at "$cx" $((cy + 60)))" "$1"
}
wait_for 'below_box 200,30,30' 10 || fail "the second start's picture is not on screen behind the box"
xdotool windowactivate --sync "$(error_boxes | head -1)" key Return  # "Ano"
wait_for '[[ -z $(error_boxes) ]]' 10 || fail "the box for fake.jpg did not close"
if wait_for '! below_box 200,30,30' 2; then fail "\"Ano\" hid the picture a second start showed after the box"; fi
stop_viewer

# Says that pictures were left out with an "OK" box, and closes it.
expect_notice() {
  wait_for 'grep -q "^box.Chyba.OK$" "$log"' 30 || fail "$1 were cut short without a word"
  wait_for '[[ -n $(error_boxes) ]]' 10 || fail "no box for $1"
  xdotool key Return
  wait_for '[[ -z $(error_boxes) ]]' 10 || fail "the box for $1 did not close"
}
# More files given than a list holds: the first are listed, and the rest said to be left out.
start_viewer "$many"/* "$more/IMG_10001.png"
expect_notice "10,000 files and one more"
wait_for 'grep -qx "label 1/10000" "$log"' 30 || fail "of 10,001 files the first 10,000 were not listed"
stop_viewer

# 10,000 pictures: listed off the GUI thread; the window paints throughout, shows the first as soon
# as it is listed and decoded, then all of them.
start_viewer "$many"
wait_for 'grep -qx "label 1/10000" "$log"' 60 || fail "10,000 pictures were not listed"
awk '/^given picture shown$/ && !g {g = NR} /^node / && !n {n = NR} END {exit !(g && g < n)}' "$log" ||
  fail "the first of 10,000 pictures waited for the tree's report"
grep '^list ' "$log" | tail -1 | grep -q '^list IMG_1.png|IMG_2.png|IMG_3.png|' || fail "10,000 pictures not in natural order"
read -r rx ry <<<"$(first_row)"
xdotool mousemove "$rx" "$ry" click 1
xdotool key End
wait_for 'grep -qx "label 10000/10000" "$log"' 20 || fail "the last of 10,000 pictures did not open"
wait_for 'shows 250,140,0' 10 || fail "the last of 10,000 pictures is not on screen"
stop_viewer
# One more: the first 10,000 listed, the rest said to be left out (the listing ends long before
# the tree's report).
start_viewer "$more"
expect_notice "10,001 pictures in a folder"
wait_for 'grep -qx "label 1/10000" "$log"' 30 || fail "of 10,001 pictures the first 10,000 were not listed"
stop_viewer

# Nothing written: no file here is newer than the fixtures but the folder a file was deleted from.
written=$(find "$work" -newer "$work/marker" ! -path "$mixed" 2>/dev/null || true)
[[ -z $written ]] || fail "the viewer wrote: $written"
echo "own bad files: ok"
