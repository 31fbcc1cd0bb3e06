#!/usr/bin/env bash
# A folder dragged from another program (XDND, moved by real pointer input) and dropped on the
# window opens as a node of the third root, and its first picture is shown.
set -euo pipefail
source "$(dirname "$0")/own_lib.sh"

source_bin=$(dirname "$PROHLIZEC_BIN")/../tools/drag_source
work=$(mktemp -d /tmp/prohlizec-drop.XXXXXX)
viewer= dragger=
trap '{ [[ -n $dragger ]] && kill "$dragger" 2>/dev/null || true; }; stop_viewer; rm -rf "$work"' EXIT
log=$E2E_OUT/own_drop.log
export log

mkdir "$work/Dovolená"
convert -size 300x200 xc:'rgb(0,160,160)' "$work/Dovolená/a1.png"
convert -size 300x200 xc:'rgb(160,0,160)' "$work/Dovolená/a2.png"

start_viewer
await_viewer "label 1/9"

"$source_bin" "$work/Dovolená" >"$E2E_OUT/own_drop.source.log" 2>&1 &
dragger=$!
wait_for 'grep -q drag-ready "$E2E_OUT/own_drop.source.log" && xdotool search --onlyvisible --name "^drag-source$" >/dev/null' 10 ||
  fail "the drag source did not show"
src=$(xdotool search --onlyvisible --name '^drag-source$' | head -1)
read -r sx sy _ _ <<<"$(window_box "$src")"
read -r cx cy <<<"$(view_centre "$win")"

# Press on the source, move in steps onto the view (XDND follows the pointer), release.
xdotool mousemove $((sx + 30)) $((sy + 30)) mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((sx + 30 + (cx - sx - 30) * step / 8)) $((sy + 30 + (cy - sy - 30) * step / 8))
  sleep 0.1
done
# Released once the view has answered that it takes the copy (the refusal is reported below).
wait_for 'grep "^drag-target " "$E2E_OUT/own_drop.source.log" | tail -1 | grep -qx "drag-target copies"' 5 || true
xdotool mouseup 1
wait_for 'grep -q drag-ended "$E2E_OUT/own_drop.source.log"' 10 || fail "the drag did not end"
grep -q "drag-ended copied" "$E2E_OUT/own_drop.source.log" || fail "the viewer refused the drop"
wait_for 'grep -qx "node Vlastní obrázky/Dovolená" "$log"' 10 || fail "the dropped folder has no node: $(grep ^node "$log" | tail -1)"
wait_for 'grep "^list " "$log" | tail -1 | grep -qx "list a1.png|a2.png"' 10 || fail "the dropped folder lists $(grep ^list "$log" | tail -1)"
wait_for 'near "$(pixel_at "$cx" "$cy")" 0,160,160' 10 || fail "the dropped folder's first picture is not on screen"
kill -0 "$viewer" || fail "the viewer died"
echo "own drop: ok"
