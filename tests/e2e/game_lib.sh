# The game window under real X input, for the end-to-end scripts (sourced after the viewer is
# started with PROHLIZEC_E2E=1 and its output in $log; $browser is its browser window). The viewer
# then prints "label <text>" for the position label, one "piece ..." line per piece after a deal
# and "loose <n>" after each release on the board.

# The layout's numbers, from the program's own tables (layout_shell).
source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"
# The game layout is centred on the 1280x800 screen; menu images are placed relative to it.
layout_x=$(((1280 - layout_width) / 2)) layout_y=$(((800 - layout_height) / 2))
board_rect="${board_width}x${board_height}+$((layout_x + board_x))+$((layout_y + board_y))"

count() { grep -c "$1" "$log" || true; }
# A fingerprint of a screen rectangle WxH+X+Y.
region() { import -window root -crop "$1" -depth 8 rgb:- | md5sum; }
export -f count region

# Moves the pointer into a menu image (layout position and size) until it lights; fails (status
# 1) when it does not.
light_menu() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  local rect="${w}x${h}+$((layout_x + x))+$((layout_y + y))"
  local cx=$((layout_x + x + w / 2)) cy=$((layout_y + y + h / 2))
  local unlit
  # Seen unlit with the pointer on the backdrop, off every menu image.
  unlit=$(unlit_digest "$rect" $((layout_x + 100)) $((layout_y + 580))) || fail "\"$name\" never held still"
  xdotool mousemove "$cx" "$cy"
  wait_for "xdotool mousemove $cx $((cy + (RANDOM % 3) - 1)); [[ \$(region $rect) != '$unlit' ]]" 5
}
# Lights a menu image, then clicks it: once, or as many times as $6 says, as one multiple click.
click_menu() {
  light_menu "$@" || fail "\"$1\" did not light with the pointer inside it"
  xdotool click --repeat "${6:-1}" --delay 80 1
}

# Prints the full-screen game window, the viewer's window other than the browser.
game_window() {
  local w
  for w in $(viewer_windows); do
    [[ $w == "$browser" ]] && continue
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1280x800' && { echo "$w"; return 0; }
  done
  return 1
}
export -f game_window

# Opens the game with the puzzle button and waits until it shows.
open_game() {
  export browser
  xdotool mousemove --window "$browser" $button_puzzle click 1
  wait_for 'game_window >/dev/null' 15 || { alive; fail "the puzzle button opened no full-screen game window"; }
  # The assembled board is painted: reported (the first time in the process), and holding still.
  wait_for 'grep -qx board-visible "$log"' 10 || { alive; fail "the game window painted no board"; }
  still_digest "$board_rect" >/dev/null || fail "the assembled board never held still"
}

# Deals ("Zamíchat") and prints how many pieces were dealt, once their report is complete.
deal() {
  local before
  before=$(count '^piece ')
  click_menu "Zamíchat" $menu_zamichej
  wait_for '[[ $(count "^piece ") -gt '"$before"' ]]' 10 || { alive; fail "the deal printed no pieces"; }
  wait_for 'n=$(count "^piece "); sleep 0.3; [[ $n -eq $(count "^piece ") ]]' 5
  echo $(($(count '^piece ') - before))
}
