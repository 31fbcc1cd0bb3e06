# Helpers shared by the end-to-end scripts (sourced; exported for the test's own shell).
fail() { echo "FAIL: $*" >&2; exit 1; }
export -f fail

# Prints the ids of the viewer's visible top-level windows.
viewer_windows() { xdotool search --onlyvisible --class prohlizec 2>/dev/null || true; }
export -f viewer_windows

# Waits until the predicate command succeeds, up to $2 seconds (default 10).
wait_for() {
  local cmd=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    if eval "$cmd"; then return 0; fi
    sleep 0.1
  done
  return 1
}
export -f wait_for

# The width of the viewer's sizing frame around its client area.
export FRAME=4

# A fingerprint of the screen rectangle WxH+X+Y.
screen_digest() { import -window root -crop "$1" -depth 8 rgb:- | md5sum; }
# Prints the fingerprint of the screen rectangle WxH+X+Y once it reads the same twice in a row,
# 0.3 s apart: what was being drawn there is done. Fails when it does not within $2 seconds
# (default 10).
still_digest() {
  local rect=$1 first
  wait_for 'first=$(screen_digest "$rect"); sleep 0.3; [[ $first == $(screen_digest "$rect") ]]' "${2:-10}" || return 1
  echo "$first"
}
# The pointer's place on the screen: "X Y".
pointer_at() { xdotool getmouselocation | sed 's/^x:\([0-9]*\) y:\([0-9]*\) .*/\1 \2/'; }
# Moves the pointer to ($2, $3), off the screen rectangle WxH+X+Y $1 (something that lights
# under the pointer), and prints the rectangle's fingerprint once it shows it unlit: changed,
# when the pointer was in it, and holding still. Fails when it does not hold still.
unlit_digest() {
  local rect=$1 w h x y px py lit=''
  IFS='x+' read -r w h x y <<<"$rect"
  read -r px py <<<"$(pointer_at)"
  ((px >= x && px < x + w && py >= y && py < y + h)) && lit=$(screen_digest "$rect")
  xdotool mousemove "$2" "$3"
  [[ -z $lit ]] || wait_for '[[ $(screen_digest "$rect") != "$lit" ]]' 3 || true
  still_digest "$rect" 5
}
export -f screen_digest still_digest pointer_at unlit_digest

# Prints "X Y WIDTH HEIGHT" of a window.
window_box() { (eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$X $Y $WIDTH $HEIGHT"); }
export -f window_box
# The same, exactly: xdotool counts a reparenting window manager's offset twice.
exact_box() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
# Waits until window $1 stays where it is, its box the same twice in a row 0.3 s apart (the
# window manager may still be placing it), up to $2 seconds (default 10).
wait_placed() {
  local placed=$1 first
  wait_for 'first=$(exact_box "$placed"); sleep 0.3; [[ $first == $(exact_box "$placed") ]]' "${2:-10}"
}
# Waits until the viewer's browser window $1 has handled and painted all input so far: the
# pointer goes onto its help button, which lights, and onto the bare title panel, where the
# button goes dark again. When it does not, says what the button did and fails.
caught_up() {
  local x y w help dark
  read -r x y w _ <<<"$(window_box "$1")"
  help="35x32+$((x + w - FRAME - 167))+$((y + FRAME + 1))"
  dark=$(unlit_digest "$help" $((x + FRAME + 260)) $((y + FRAME + 16))) ||
    { echo "the help button did not hold still"; return 1; }
  xdotool mousemove $((x + w - FRAME - 150)) $((y + FRAME + 17))
  wait_for '[[ $(screen_digest "$help") != "$dark" ]]' 5 || { echo "the help button did not light"; return 1; }
  xdotool mousemove $((x + FRAME + 260)) $((y + FRAME + 16))
  wait_for '[[ $(screen_digest "$help") == "$dark" ]]' 5 || { echo "the help button stayed lit"; return 1; }
}
export -f exact_box wait_placed caught_up

# The view's client area on screen, inside its one-pixel border: "X Y WIDTH HEIGHT". The left
# panel is 185 wide with a 3-pixel splitter; the title panel is 33 high, the status panel 32.
# $frame is the window's sizing frame ($FRAME unless set: none while it is maximized).
client_area() {
  local x y w h f=${frame:-$FRAME}
  read -r x y w h <<<"$(exact_box "$(viewer_windows | head -1)")"
  echo $((x + f + 189)) $((y + f + 34)) $((w - 2 * f - 190)) $((h - 2 * f - 67))
}
# Whether the view's client area shows the texture ($PROHLIZEC_TEXTURE, the build's copy of the
# program's own) tiled from its origin, with the picture $1 (if given) drawn over it at ($2, $3)
# of the area. Prints how many pixels differ when not. Works in the scratch folder $work.
view_shows() {
  local cx cy cw ch over=()
  read -r cx cy cw ch <<<"$(client_area)"
  [[ -n ${1:-} ]] && over=("$1" -geometry "+$2+$3" -composite)
  import -window root -crop "${cw}x${ch}+$cx+$cy" +repage "$work/view.png"
  convert -size "${cw}x${ch}" tile:"$PROHLIZEC_TEXTURE" "${over[@]}" "$work/expected.png"
  compare -metric AE -fuzz 2% "$work/view.png" "$work/expected.png" null: 2>"$work/differ" ||
    { echo "$(cat "$work/differ") of ${cw}x${ch} pixels differ"; return 1; }
}
export -f client_area view_shows

# The colours of the screen's pixels in a rectangle WxH+X+Y, one "x y r,g,b" a line, in screen
# coordinates, row by row.
pixels() {
  local x0 y0
  IFS=+ read -r _ x0 y0 <<<"$1"
  import -window root -crop "$1" -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3,\4,\5/p' |
    awk -v x0="$x0" -v y0="$y0" '{print $1 + x0, $2 + y0, $3}'
}
# The colour of one screen pixel as "r,g,b".
pixel_at() { pixels "1x1+$1+$2" | cut -d' ' -f3; }
export -f pixels pixel_at

# The picture list of the viewer's window $1 on screen, for a list of nine pictures: prints the
# x of a column inside its rows and the y of the first row's centre. The list's empty space
# below the rows has the list's own colour; the first other pixel above it is the silver line
# under the ninth row.
list_rows() {
  local x y w h col bottom
  read -r x y w h <<<"$(window_box "$1")"
  col=$((x + FRAME + 150)) bottom=$((y + h - FRAME - 32 - 4))
  pixels "1x240+$col+$((bottom - 240))" | tac |
    awk -v col="$col" '!found && $3 != "255,255,225" {print col, $2 - 9 * 18 + 9; found = 1}'
}
# The rows of that list drawn highlighted (not in the list's colour), by index from 0.
highlighted_rows() {
  local col row0
  read -r col row0 <<<"$(list_rows "$1")"
  pixels "1x$((8 * 18 + 1))+$col+$row0" |
    awk -v row0="$row0" '($2 - row0) % 18 == 0 && $3 != "255,255,225" {printf "%s%d", sep, ($2 - row0) / 18; sep = " "}'
  echo
}
export -f list_rows highlighted_rows

# A left-button drag from ($1,$2) to ($3,$4) in eight steps, as a hand moves a piece.
drag_slowly() {
  local sx=$1 sy=$2 tx=$3 ty=$4 step
  xdotool mousemove "$sx" "$sy"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((sx + (tx - sx) * step / 8)) $((sy + (ty - sy) * step / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
}
export -f drag_slowly

# Copies the program with its albums and data into the folder $1: a copy whose album files a test
# may change (the program reads its albums from the folder of its executable).
copy_program() {
  local bin_dir
  bin_dir=$(dirname "$PROHLIZEC_BIN")
  cp -r "$PROHLIZEC_BIN" "$bin_dir/Blondyny" "$bin_dir/Brunety" "$bin_dir/data" "$1/"
}

# Starts the viewer ($PROHLIZEC_BIN) with the arguments given; sets $viewer. With PROHLIZEC_E2E=1
# it reports to $log (its errors to $log.err), both emptied before it starts, so that no line of
# an earlier run can be taken for its own. Variables set on the call (BROWSER=x start_viewer)
# reach it.
start_viewer() {
  : >"$log"
  : >"$log.err"
  PROHLIZEC_E2E=1 "$PROHLIZEC_BIN" "$@" >>"$log" 2>>"$log.err" &
  viewer=$!
}
# Ends the viewer started last, if it still runs.
stop_viewer() {
  [[ -n ${viewer:-} ]] || return 0
  kill "$viewer" 2>/dev/null || true
  wait "$viewer" 2>/dev/null || true
  viewer=
}
# Waits until the viewer's report has a line matching $1 whole (up to $2 seconds, default 30)
# and then for its window on the screen; sets $win to that window. Fails at once, with its
# errors, when the viewer ends first.
await_viewer() {
  local line=$1 limit=${2:-30}
  wait_for 'grep -qx -- "$line" "$log" || ! kill -0 "$viewer" 2>/dev/null' "$limit" || true
  grep -qx -- "$line" "$log" || {
    kill -0 "$viewer" 2>/dev/null || fail "the viewer ended before it reported \"$line\": $(tail -3 "$log.err")"
    fail "the viewer did not report \"$line\" within $limit s: $(tail -3 "$log")"
  }
  win=
  wait_for 'win=$(xdotool search --onlyvisible --pid "$viewer" 2>/dev/null | head -1); [[ -n $win ]]' 10 ||
    fail "the viewer reported \"$line\" but shows no window"
}
export -f start_viewer stop_viewer await_viewer
