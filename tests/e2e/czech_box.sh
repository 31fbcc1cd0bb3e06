#!/usr/bin/env bash
# On a Czech desktop (LANG=cs_CZ.UTF-8, nothing else) a picture that fails to load gives the box
# titled exactly "Chyba", with nothing appended, and Qt's own Czech buttons "Ano" and "Ne".
# With PROHLIZEC_E2E=1 the viewer prints each box's title and button texts as it shows them;
# the box itself is saved as $E2E_OUT/czech_box.png.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# A copy of the program whose first picture is missing, so the box comes at start.
copy=$(mktemp -d /tmp/prohlizec-czech.XXXXXX)
viewer=
cleanup() {
  [[ -n $viewer ]] && kill "$viewer" 2>/dev/null || true
  rm -rf "$copy"
}
trap cleanup EXIT
copy_program "$copy"
rm "$copy/Blondyny/Blondyna01.jpm"

log=$E2E_OUT/czech_box.log
: >"$log"  # emptied before the viewer starts, so no line of an earlier run is read
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=cs_CZ.UTF-8 PROHLIZEC_E2E=1 "$copy/prohlizec" >"$log" 2>"$E2E_OUT/czech_box.err" &
viewer=$!
export log
wait_for 'grep -q "^box" "$log"' 20 || fail "no message box: $(cat "$E2E_OUT/czech_box.err")"
[[ $(grep '^box' "$log") == $'box\tChyba\tAno\tNe' ]] || fail "the box reads \"$(grep '^box' "$log" | tr '\t' '|')\""

# The title the window manager shows: the window's _NET_WM_NAME, exactly "Chyba".
boxes() { xdotool search --onlyvisible --name 'Chyba' 2>/dev/null || true; }
wait_for '[[ -n $(boxes) ]]' 10 || fail "the box is not on the screen"
box=$(boxes | head -1)
title=$(xprop -id "$box" _NET_WM_NAME | sed -n 's/.* = "\(.*\)"$/\1/p')
[[ $title == Chyba ]] || fail "the box's title is \"$title\", not \"Chyba\""
# The box with the window manager's frame and title bar around it.
wait_for 'xprop -id "$box" _NET_FRAME_EXTENTS | grep -q " = "' 5 || fail "the box has no frame"
IFS=', ' read -r left right top bottom <<<"$(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.* = //')"
# The client's place on the screen (xdotool adds the frame's offset once more under a window
# manager that reparents).
read -r X Y WIDTH HEIGHT <<<"$(xwininfo -id "$box" |
  awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
       END {print x, y, w, h}')"
# The frame is drawn after it is set.
framed="$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))"
still_digest "$framed" >/dev/null || fail "the framed box never held still"
import -window root png:- | convert - -crop "$framed" +repage "$E2E_OUT/czech_box.png"

xdotool key Escape  # answers No
wait_for '[[ -z $(boxes) ]]' 10 || fail "the box did not close"
kill -0 "$viewer" || fail "the viewer ended"
echo "czech box: ok"
