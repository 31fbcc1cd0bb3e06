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

# Prints "X Y WIDTH HEIGHT" of a window.
window_box() { (eval "$(xdotool getwindowgeometry --shell "$1")"; echo "$X $Y $WIDTH $HEIGHT"); }
export -f window_box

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

