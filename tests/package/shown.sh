#!/usr/bin/env bash
# Run by xvfb-run.sh: starts $PROHLIZEC_BIN, waits until it has painted its first picture and
# shows 1/9, and saves its window as $E2E_OUT/$SHOT_NAME.png.
set -euo pipefail
log=$E2E_OUT/$SHOT_NAME.log
start_viewer
trap stop_viewer EXIT
export log
await_viewer "label 1/9"
await_viewer first-picture
read -r X Y WIDTH HEIGHT <<<"$(window_box "$win")"
grab() { import -window root png:- | convert - -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1"; }
# The texture around the picture is painted after it: saved once two grabs a moment apart agree.
export X Y WIDTH HEIGHT E2E_OUT SHOT_NAME
export -f grab
wait_for 'grab "$E2E_OUT/$SHOT_NAME-prev.png"; sleep 0.3; grab "$E2E_OUT/$SHOT_NAME.png";
          [[ $(compare -metric AE "$E2E_OUT/$SHOT_NAME-prev.png" "$E2E_OUT/$SHOT_NAME.png" null: 2>&1) == 0 ]]' 20 ||
  fail "the window never came to rest"
