#!/usr/bin/env bash
# On a desktop with a dark colour scheme (KDE's, read by Qt from kdeglobals: light text on dark
# backgrounds) the browser keeps its own fixed colours: the catalogue tree's dark text on its
# white, the picture list's light yellow; only the desktop's highlight shows, with a text that is
# readable on it. A message box keeps the desktop's dark look.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

work=$(mktemp -d /tmp/prohlizec-dark.XXXXXX)
viewer=
trap '[[ -n $viewer ]] && kill "$viewer" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/config"
cat >"$work/config/kdeglobals" <<'KDE'
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252

[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=239,240,241

[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=239,240,241
KDE
log=$E2E_OUT/dark_desktop.log
export log
start() { XDG_CONFIG_HOME=$work/config XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 start_viewer "$@"; }

# Counts the pixels of the screen rectangle WxH+X+Y that are dark (each channel below 100), and
# those of the colour "r,g,b" $2.
dark_pixels() { pixels "$1" | awk '{split($3, c, ","); n += c[1] < 100 && c[2] < 100 && c[3] < 100} END {print n + 0}'; }
colour_pixels() { pixels "$1" | awk -v c="$2" '$3 == c {n++} END {print n + 0}'; }

start
await_viewer "label 1/9"
read -r x y w h <<<"$(exact_box "$win")"
xdotool mousemove $((x + w / 2)) $((y + h / 2))  # off the tree and the list
# Painted: the view reported its picture, and the window holds still.
wait_for 'grep -qx "picture painted" "$log"' 10 || fail "the view painted no picture"
still_digest "${w}x${h}+$x+$y" >/dev/null || fail "the window never held still"
import -window root "$E2E_OUT/dark_desktop.png"
# The tree's rows are 18 high from its top: the root "Demoverze", its selected album "Blondyny",
# "Brunety", then the root "Plná verze". Their texts begin right of the icons, 35 further right
# on the second level.
tree_x=$((x + FRAME + 60)) tree_y=$((y + FRAME + 33))
text() { echo "60x14+$((tree_x + 35 * $2))+$((tree_y + 18 * $1 + 2))"; }  # row, level
for row_level in "0 0" "2 1" "3 0"; do
  n=$(dark_pixels "$(text $row_level)")
  ((n > 20)) || fail "the tree's row ${row_level% *} shows no dark text on its white ($n dark pixels)"
done
row1=$(text 1 1)
(($(colour_pixels "40x14+$((x + FRAME + 20))+$((tree_y + 18 + 2))" 61,174,233) > 400)) ||
  fail "the selected tree node is not in the desktop's highlight"
(($(dark_pixels "$row1") > 20)) || fail "the selected tree node's text is not dark on the desktop's light blue"
# The list: the first row selected in the highlight with a dark name, the space below the rows
# in the list's light yellow.
read -r col row0 <<<"$(list_rows "$(viewer_windows | head -1)")"
(($(dark_pixels "100x12+$((x + FRAME + 24))+$((row0 - 6))") > 20)) ||
  fail "the selected picture's name is not dark on the desktop's light blue"
[[ $(pixel_at "$col" $((y + h - FRAME - 32 - 10))) == 255,255,225 ]] || fail "the list is not light yellow"
kill "$viewer"
wait "$viewer" 2>/dev/null || true
viewer=

# A file that cannot be opened: its "Chyba" box is the desktop's, dark.
start "$work/missing.jpg"
box=
wait_for 'box=$(xdotool search --onlyvisible --name "^Chyba$" 2>/dev/null | head -1); [[ -n $box ]]' 20 ||
  fail "no box for a missing file"
wait_for 'read -r bx by _ <<<"$(exact_box "$box")"; [[ $(pixel_at $((bx + 3)) $((by + 3))) == 42,46,50 ]]' 5 ||
  fail "the message box is $(pixel_at $((bx + 3)) $((by + 3))), not the desktop's dark window colour"
echo "dark_desktop: ok"
