#!/usr/bin/env bash
# The browser after start-up shows the first album's first picture with 1/9 below; the next and
# previous title buttons step through the nine pictures and do nothing past either end.
# With PROHLIZEC_E2E=1 the viewer prints "label <text>" each time it sets the position label.
set -euo pipefail

log=$E2E_OUT/browser.log
PROHLIZEC_E2E=1 "$PROHLIZEC_BIN" >"$log" 2>"$E2E_OUT/browser.err" &
viewer=$!
trap 'kill "$viewer" 2>/dev/null || true' EXIT
export log

labels() { grep -c '^label ' "$log" || true; }
export -f labels

wait_for 'grep -qx "label 1/9" "$log"' 20 || fail "the browser never showed picture 1/9: $(tail -3 "$log")"
win=$(viewer_windows | head -1)
[[ -n "$win" ]] || fail "no browser window"
sleep 0.5  # the texture around the picture is painted
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root png:- | convert - -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$E2E_OUT/browser.png"

# Clicks a title button (35x32 at top 1, by its left) and prints the label line it caused, or
# "none" when no label was set within a second.
click_button() {
  local before
  before=$(labels)
  xdotool mousemove --window "$win" $(($1 + 17)) 17 click 1
  if wait_for "[[ \$(labels) -gt $before ]]" 1; then grep '^label ' "$log" | tail -1; else echo none; fi
}
back=1 next=43

# Start at 1/9: back does nothing.
[[ $(click_button $back) == none ]] || fail "back on the first picture set the label"
for expected in 2 3 4 5 6 7 8 9; do
  got=$(click_button $next)
  [[ $got == "label $expected/9" ]] || fail "next: expected \"label $expected/9\", got \"$got\""
done
[[ $(click_button $next) == none ]] || fail "next on the last picture set the label"
got=$(click_button $back)
[[ $got == "label 8/9" ]] || fail "back from 9/9: got \"$got\""
kill -0 "$viewer" || fail "the viewer died"
echo "browser: ok"
