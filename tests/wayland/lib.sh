# Helpers of the Wayland end-to-end scripts (sourced after run.sh has started the compositor):
# waiting, the input helper (virtual pointer and keyboard), the compositor's windows, screen
# colours.
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits until the command succeeds, up to $2 seconds (default 10).
wait_for() {
  local i
  for ((i = 0; i < ${2:-10} * 10; i++)); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
count() { grep -c "$1" "$log" || true; }

# The virtual pointer, keyboard (and launcher) helper; every command waits for the
# compositor's answer. Started by start_input.
start_input() {
  coproc INPUT { exec "${as_user[@]}" "$WAYLAND_INPUT" 1280 800 2>>"$E2E_OUT/wayland_input.err"; }
}
# Sets REPLY to the helper's answer; input_or_error lets an "error ..." answer through.
input_or_error() {
  echo "$*" >&"${INPUT[1]}"
  read -r -t 20 REPLY <&"${INPUT[0]}" || fail "the input helper did not answer \"$*\""
}
input() {
  input_or_error "$@"
  [[ $REPLY != error* ]] || fail "input helper, \"$*\": $REPLY"
}
click() { input move "$1" "$2"; input down; input up; }
# The compositor's windows of the viewer (or of the app id $1): "kind x y width height focused",
# kind "browser", "game" (the full-screen one) or "launcher".
# Debian's own interpreter: a python3 of the user's own (a version manager's shim) may take a
# second to start, and this runs often.
python=$(command -v /usr/bin/python3 || command -v python3)
windows() {
  swaymsg -t get_tree | "$python" -c '
import json, sys
def walk(n):
    if str(n.get("pid")) == sys.argv[1] or n.get("app_id") == sys.argv[1]:
        r = n["rect"]
        kind = "launcher" if n.get("app_id") == "e2e-launcher" else "game" if n.get("fullscreen_mode") else "browser"
        print(kind, r["x"], r["y"], r["width"], r["height"], "focused" if n.get("focused") else "-")
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))' "${1:-$viewer}"
}
window() { windows "${2:-}" | awk -v k="$1" '$1 == k { print $2, $3, $4, $5, $6 }'; }
# A fingerprint of the screen rectangle X Y W H.
region() { grim -g "$1,$2 $3x$4" - | md5sum; }
# The mean colour "r g b" of a rectangle W H centred at (X, Y) of a PNG, as 0-255 values.
mean_colour() {
  convert "$1" -crop "$4x$5+$(($2 - $4 / 2))+$(($3 - $5 / 2))" +repage -resize '1x1!' \
    -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info:; }
