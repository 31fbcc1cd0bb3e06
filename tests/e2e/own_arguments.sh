#!/usr/bin/env bash
# Pictures and folders given on the command line: the third catalogue root and its nodes, the
# folder's pictures by content and in natural order (as the user's language sorts), the first
# given picture on screen (EXIF orientation applied) ahead of the tree's delayed report and
# painted once, relative paths.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"

work=$(mktemp -d /tmp/prohlizec-own.XXXXXX)
viewer=
trap 'stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/own_arguments.log
export log

mkdir "$work/Výlet"
convert -size 400x300 xc:'rgb(200,30,30)' "$work/Výlet/IMG_10.png"
convert -size 300x400 xc:'rgb(30,200,30)' -quality 95 "$work/Výlet/IMG_2.jpg"
convert -size 200x200 xc:'rgb(30,30,200)' "PNG:$work/Výlet/obrázek bez přípony"  # a picture by content
echo "no picture" >"$work/Výlet/text.jpg"                                  # no picture by content
echo "notes" >"$work/Výlet/notes.txt"
convert -size 200x200 xc:'rgb(240,240,0)' "$work/Výlet/.hidden.png"
# Stored lying on its side, left half red, right half blue; upright (orientation 6 turns it a
# quarter clockwise) the red half is on top.
convert -size 320x160 xc:'rgb(220,20,20)' -size 160x160 xc:'rgb(20,20,220)' -geometry +160+0 -composite \
  -quality 95 "$work/side.jpg"
with_orientation "$work/side.jpg" "$work/turned.jpg" 6
convert -size 240x180 xc:'rgb(250,140,0)' "$work/orange.png"
# Bigger than the view, in one-pixel stripes: decoded smaller to be fitted, in full at actual size.
convert -size 2400x1800 pattern:vertical2 -negate "$work/stripes.png"

shows() {  # $1: the expected colour at the view's centre, give or take the JPEG's blur
  local win c
  win=$(viewer_windows | head -1)
  [[ -n $win ]] || return 1
  read -r cx cy <<<"$(view_centre "$win")"
  c=$(pixel_at "$cx" "$cy")
  near "$c" "$1"
}

# Whether the log says "given picture shown" before the tree's report fills the list.
shown_ahead() { awk '/^given picture shown$/ && !g {g = NR} /^node / && !n {n = NR} END {exit !(g && (!n || g < n))}' "$log"; }
# The picture painted once: no second layout and paint when the list comes with it.
painted_once() { [[ $(grep -c '^picture painted' "$log") == 1 ]] || fail "$1 was painted $(grep -c '^picture painted' "$log") times"; }

# A folder: its pictures by content, hidden ones left out, in natural order; the first shown as
# soon as it is listed and decoded, as a file named is, and the list filled once.
start_viewer "$work/Výlet"
wait_for 'grep -qx "label 1/3" "$log"' 30 || fail "a folder did not show 1/3"
grep -qx "node Vlastní obrázky/Výlet" "$log" || fail "no node of the folder under the third root: $(grep ^node "$log")"
grep -qx "list IMG_2.jpg|IMG_10.png|obrázek bez přípony" "$log" || fail "folder list: $(grep ^list "$log")"
shown_ahead || fail "the folder's first picture waited for the tree's report: $(grep -v '^picture painted' "$log" | tr '\n' ' ')"
[[ $(grep -c '^list ' "$log") == 1 ]] || fail "the folder's list was filled $(grep -c '^list ' "$log") times"
painted_once "the folder's first picture"
wait_for 'shows 30,200,30' 10 || fail "the folder's first picture is not on screen"
stop_viewer

# As the user's language sorts names: in Czech "ch" after "h", "č", "ř", "ž" after "c", "r", "z".
mkdir "$work/Česky"
for name in Zebra Žába hrad Řeka chata Cibule Čáp ábel; do convert -size 64x48 xc:gray "$work/Česky/$name.png"; done
LC_ALL=cs_CZ.UTF-8 start_viewer "$work/Česky"
wait_for 'grep -qx "label 1/8" "$log"' 30 || fail "the Czech folder did not show 1/8"
grep -qx "list ábel.png|Cibule.png|Čáp.png|hrad.png|chata.png|Řeka.png|Zebra.png|Žába.png" "$log" ||
  fail "in Czech the folder lists $(grep ^list "$log")"
stop_viewer

# Files given relative to the working folder, one node for them, the first shown upright.
cd "$work"
start_viewer turned.jpg ./orange.png
cd - >/dev/null
# The file named first does not wait for the tree's delayed report that lists it.
wait_for 'grep -qx "given picture shown" "$log"' 30 || fail "the named file was not shown ahead of the tree's report"
wait_for 'grep -qx "label 1/2" "$log"' 30 || fail "two files did not show 1/2"
painted_once "the file named first"
grep -qx "node Vlastní obrázky/Vybrané obrázky" "$log" || fail "files node: $(grep ^node "$log")"
grep -qx "list turned.jpg|orange.png" "$log" || fail "files list: $(grep ^list "$log")"
win=$(viewer_windows | head -1)
read -r cx cy <<<"$(view_centre "$win")"
wait_for 'near "$(pixel_at "$cx" $((cy - 80)))" 220,20,20' 10 ||
  fail "the top of the turned picture is $(pixel_at "$cx" $((cy - 80))), not red"
near "$(pixel_at "$cx" $((cy + 80)))" 20,20,220 || fail "the bottom of the turned picture is not blue"
# Upright it is 160 wide: 100 pixels beside its centre lies the background.
! near "$(pixel_at $((cx + 100)) "$cy")" 220,20,20 && ! near "$(pixel_at $((cx + 100)) "$cy")" 20,20,220 ||
  fail "the turned picture is shown lying on its side"
stop_viewer

# Several: a file and a folder; the file (given first) is shown, both nodes are there.
start_viewer "$work/orange.png" "$work/Výlet"
wait_for 'grep -qx "label 1/1" "$log"' 30 || fail "file and folder did not show 1/1"
grep -qx "list orange.png" "$log" || fail "file and folder list: $(grep ^list "$log")"
wait_for 'shows 250,140,0' 10 || fail "the first given file is not on screen"
# The folder's node is the second child of the root: Down in the tree reaches it.
win=$(viewer_windows | head -1)
read -r x y w h <<<"$(window_box "$win")"
xdotool mousemove $((x + FRAME + 60)) $((y + FRAME + 33 + 10)) click 1  # the tree gets the focus
wait_for 'grep -q "^node Demoverze$" "$log"' 10 || fail "the click did not reach the tree"
xdotool key End
wait_for 'grep -qx "node Vlastní obrázky/Výlet" "$log"' 10 || fail "End did not reach the folder's node"
wait_for 'shows 30,200,30' 10 || fail "the folder's first picture is not on screen after the tree change"
stop_viewer

# Actual size shows every pixel of a picture that was decoded smaller for fitting it.
source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"
start_viewer "$work/stripes.png"
await_viewer "label 1/1"
read -r x y w h <<<"$(window_box "$win")"
xdotool mousemove --window "$win" $button_skutecny_prep click 1
# At actual size the picture's top-left corner is at the view's.
stripes_shown() {
  pixels "8x1+$((x + FRAME + 190))+$((y + FRAME + 36))" | cut -d' ' -f3 | tr '\n' ' ' |
    grep -Eqx '((0,0,0 255,255,255 )|(255,255,255 0,0,0 )){4}'
}
export x y; export -f stripes_shown
wait_for stripes_shown 10 || fail "at actual size the stripes show as $(pixels "8x1+$((x + FRAME + 190))+$((y + FRAME + 36))" | cut -d' ' -f3 | tr '\n' ' ')"
kill -0 "$viewer" || fail "the viewer died"
echo "own arguments: ok"
