# The real program's game window under real X input, for the audio tests (sourced after
# audio_lib.sh, on the end-to-end harness's X server: PROHLIZEC_BIN and E2E_OUT are set).
# With PROHLIZEC_E2E=1 the program prints "label <text>" for the browser's position label, one
# "piece ..." line per piece after a deal and "loose <n>" after each release on the board.

GAME_LOG=$AUDIO_WORK/viewer.log
log=$GAME_LOG  # the end-to-end helpers' name for it
count() { grep -c "$1" "$GAME_LOG" || true; }
alive() { kill -0 "$viewer" 2>/dev/null || audio_fail "the viewer died: $(tail -5 "$GAME_LOG.err")"; }
region() { import -window root -crop "$1" -depth 8 rgb:- | md5sum; }
# The game layout is centred on the 1280x800 screen; menu images are placed relative to it.
source "${PROHLIZEC_LAYOUT:?the build writes it: tools/layout.sh}"  # the layout's numbers
LAYOUT_X=$(((1280 - layout_width) / 2)) LAYOUT_Y=$(((800 - layout_height) / 2))
BOARD_RECT="${board_width}x${board_height}+$((LAYOUT_X + board_x))+$((LAYOUT_Y + board_y))"

# Starts the viewer and opens the game on the browser's first picture, or on picture $1 of the
# nine (clicked in the list first).
open_game() {
  local picture=${1:-1} list_x row0
  start_viewer
  AUDIO_PIDS+=("$viewer")
  await_viewer "label 1/9"
  if ((picture > 1)); then
    read -r list_x row0 <<<"$(list_rows "$win")"
    xdotool mousemove "$list_x" $((row0 + (picture - 1) * 18)) click 1
    audio_wait_for 'grep -qx "label '"$picture"'/9" "$GAME_LOG"' 10 || { alive; audio_fail "picture $picture/9 was not shown"; }
  fi
  xdotool mousemove --window "$win" $button_puzzle click 1  # the puzzle button
  audio_wait_for '[[ $(xdotool search --onlyvisible --pid '"$viewer"' 2>/dev/null | wc -l) -ge 2 ]]' 20 ||
    { alive; audio_fail "the puzzle button opened no game window"; }
  # The assembled board is painted: reported (the first time in the process), and holding still.
  audio_wait_for 'grep -qx board-visible "$GAME_LOG"' 10 || { alive; audio_fail "the game window painted no board"; }
  still_digest "$BOARD_RECT" >/dev/null || audio_fail "the assembled board never held still"
}

# Moves the pointer into a menu image (layout position and size) until it lights, then clicks it.
click_menu() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  local rect="${w}x${h}+$((LAYOUT_X + x))+$((LAYOUT_Y + y))"
  local cx=$((LAYOUT_X + x + w / 2)) cy=$((LAYOUT_Y + y + h / 2))
  local unlit
  # Seen unlit with the pointer on the backdrop, off every menu image.
  unlit=$(unlit_digest "$rect" $((LAYOUT_X + 100)) $((LAYOUT_Y + 580))) || audio_fail "\"$name\" never held still"
  xdotool mousemove "$cx" "$cy"
  audio_wait_for "xdotool mousemove $cx $((cy + (RANDOM % 3) - 1)); [[ \$(region $rect) != '$unlit' ]]" 5 ||
    audio_fail "\"$name\" did not light with the pointer inside it"
  xdotool click 1
}

# Deals ("Zamíchat") and waits for the new piece report; prints how many pieces were dealt.
deal() {
  local before
  before=$(count '^piece ')
  click_menu "Zamíchat" $menu_zamichej
  audio_wait_for '[[ $(count "^piece ") -gt '"$before"' ]]' 20 || { alive; audio_fail "the deal printed no pieces"; }
  audio_wait_for 'n=$(count "^piece "); sleep 0.3; [[ $n -eq $(count "^piece ") ]]' 5
  echo $(($(count '^piece ') - before))
}

# The end frame of the first whole play of $2 in the recording from frame $1 after a whole
# PICK (the PICK itself when $2 is PICK); nothing when there is none yet.
heard_after_pick() {
  whole_plays "$1" | awk -v want="$2" '{
      if ($1 == want && (picked || want == "PICK")) { print substr($3, 5); exit }
      if ($1 == "PICK") picked = 1
    }'
}

# Presses at (sx, sy), waits for PICK, drags to (tx, ty), releases, waits for the drop sound
# ($5) heard whole after it. Counts the presses in `picks` and follows the recording in `from`
# (the caller sets both before the first).
pick_and_drop() {
  local sx=$1 sy=$2 tx=$3 ty=$4 want=$5 step loose_before end
  xdotool mousemove "$sx" "$sy"
  sleep 0.1
  xdotool mousedown 1
  audio_wait_for '[[ -n $(heard_after_pick '"$from"' PICK) ]]' 15 ||
    { alive; audio_fail "press $((picks + 1)) at ($sx, $sy): PICK was not heard whole:"$'\n'"$(capture_plays "$from")"; }
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((sx + (tx - sx) * step / 6)) $((sy + (ty - sy) * step / 6))
    sleep 0.03
  done
  loose_before=$(count '^loose ')
  xdotool mouseup 1
  audio_wait_for '[[ $(count "^loose ") -gt '"$loose_before"' ]]' 15 || { alive; audio_fail "the release was not seen"; }
  audio_wait_for 'end=$(heard_after_pick '"$from"' '"$want"'); [[ -n $end ]]' 15 ||
    { alive; audio_fail "release $((picks + 1)) at ($tx, $ty): $want was not heard whole after PICK:"$'\n'"$(capture_plays "$from")"; }
  from=$end
  picks=$((picks + 1))
}

# The game won and heard: no piece loose, the applause whole after the last drop, and in the
# whole recording each sound of the game as often as it was caused (`picks`, `drops`, `fixes`:
# PICK, DROP and DROPFIX), whole.
expect_won_and_heard() {
  local loose plays expected sound times whole
  loose=$(grep '^loose ' "$GAME_LOG" | tail -1 | cut -d' ' -f2)
  [[ $loose -eq 0 ]] || audio_fail "$loose pieces still loose after every piece was dropped home"
  audio_wait_for 'whole_plays '"$from"' | grep -q "^APLAUS "' 20 ||
    audio_fail "APLAUS was not heard whole after the last DROPFIX:"$'\n'"$(capture_plays "$from")"
  capture_settle
  plays=$(whole_plays)
  for expected in "PICK $picks" "DROP $drops" "DROPFIX $fixes" "APLAUS 1"; do
    read -r sound times <<<"$expected"
    whole=$(grep -c "^$sound " <<<"$plays" || true)
    [[ $whole -eq $times ]] || audio_fail "$sound heard whole $whole times, caused $times times"
  done
}
