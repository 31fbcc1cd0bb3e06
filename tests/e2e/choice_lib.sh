# The choice of puzzle and joined pieces through the real program, for the X11 and the Wayland
# tests (sourced). The caller defines the input and the screen:
#   point X Y       moves the pointer
#   press [B]       presses button B (1 left, the default; 3 right) and releases it
#   hold / let_go   presses and releases the left button
#   screenshot F    saves the screen as the PNG file F
#   pixel F X Y     the colour of one pixel of the PNG file F
#   region X Y W H  a fingerprint of a screen rectangle
# and sets: log (the program's report), layout_x, layout_y (the game layout's top-left on
# screen), board_left, board_top (the board's), and the layout's numbers (tools/layout.sh).
# With PROHLIZEC_E2E=1 the program reports "board C R style S join J frame L T R B" for each
# board it builds (the cut picture's frame on screen), "entry X Y W H TEXT" for each entry of a
# menu as it shows (on screen), one "piece ..." line per piece after a deal, and after each
# release on the board "group N" with one "member I X Y" line per piece of the dropped group
# (joining chosen), then "loose N".

count() { grep -c -- "$1" "$log" || true; }

# Moves the pointer into a menu image (layout position and size) until it lights, then clicks
# it. Only the image's left part is compared: a compositor may draw the pointer into screenshots.
click_menu() {
  local name=$1 mx=$((layout_x + $2)) my=$((layout_y + $3)) mw=$4 mh=$5 unlit i
  point $((layout_x + 100)) $((layout_y + 580))  # on the backdrop, off every menu image
  # Unlit once the pointer is off it: it reads the same twice in a row.
  wait_for 'unlit=$(region $((mx + 4)) "$my" $((mw / 2 - 16)) "$mh"); sleep 0.3
    [[ $unlit == $(region $((mx + 4)) "$my" $((mw / 2 - 16)) "$mh") ]]' 5 || fail "\"$name\" never held still"
  for ((i = 0; i < 50; i++)); do
    point $((mx + mw / 2)) $((my + mh / 2 + i % 3 - 1))
    [[ $(region $((mx + 4)) "$my" $((mw / 2 - 16)) "$mh") != "$unlit" ]] && break
    sleep 0.1
  done
  ((i < 50)) || fail "\"$name\" did not light with the pointer inside it"
  press 1
}

# The last shown menu entry whose text is $1: "X Y W H".
entry_box() {
  grep '^entry ' "$log" | awk -v want="$1" '{
      text = $0; sub(/^entry [-0-9]+ [-0-9]+ [0-9]+ [0-9]+ /, "", text)
      if (text == want) { box = $2 " " $3 " " $4 " " $5 }
    } END { if (box != "") print box }'
}
# The centre of that entry.
entry_centre() {
  local x y w h
  read -r x y w h <<<"$(entry_box "$1")"
  [[ -z $x ]] || echo $((x + w / 2)) $((y + h / 2))
}

# A point left of the board on the bare backdrop, off every menu image and the clock.
menu_spot() { echo $((layout_x + 95)) $((layout_y + 235)); }

# Opens the choice with a right-click left of the board and picks entry $2 of its submenu $1
# (or the entry $1 itself when $2 is empty); then waits for the board it builds. With $3, the
# screen is saved there as the submenu shows.
choose() {
  local title=$1 entry=$2 shot=${3:-} boards entries x y ex ey ew eh plain
  boards=$(count '^board ') entries=$(count '^entry ')
  read -r x y <<<"$(menu_spot)"
  point "$x" "$y"
  sleep 0.2
  press 3
  wait_for '[[ $(count "^entry ") -gt '"$entries"' && -n $(entry_centre "'"$title"'") ]]' 10 ||
    fail "a right-click left of the board showed no menu with \"$title\""
  read -r x y <<<"$(entry_centre "$title")"
  if [[ -n $entry ]]; then
    entries=$(count '^entry ')
    # The submenu opens under the pointer's rest; it moves a pixel now and then, so that a
    # popup mapped after the pointer came is told where it is.
    wait_for 'point '"$x"' $(('"$y"' + RANDOM % 3 - 1)); [[ $(count "^entry ") -gt '"$entries"' && -n $(entry_centre "'"$entry"'") ]]' 10 ||
      fail "\"$title\" opened no submenu with \"$entry\""
    read -r ex ey ew eh <<<"$(entry_box "$entry")"
    x=$((ex + ew / 2)) y=$((ey + eh / 2))
    plain=$(region $((ex + 2)) $((ey + 1)) 16 $((eh - 2)))
    point "$x" "$y"
    if [[ -n $shot ]]; then
      # Saved once the entry lights under the pointer (its left end is compared: a compositor
      # may draw the pointer into screenshots).
      wait_for '[[ $(region $((ex + 2)) $((ey + 1)) 16 $((eh - 2))) != "$plain" ]]' 5 || true
      screenshot "$shot"
    else
      sleep 0.2  # the hand rests on the entry before it clicks
    fi
  fi
  point "$x" "$y"
  press 1
  wait_for '[[ $(count "^board ") -gt '"$boards"' ]]' 20 || fail "\"$title\" / \"$entry\" built no board"
}

# Waits until the board reads the same twice in a row, 0.3 s apart: what was being drawn on it
# is done.
board_still() {
  local first
  wait_for 'first=$(region "$board_left" "$board_top" "$board_width" "$board_height"); sleep 0.3
    [[ $first == $(region "$board_left" "$board_top" "$board_width" "$board_height") ]]' 10
}

# The last board's report, as "columns rows style join left top right bottom".
last_board() { grep '^board ' "$log" | tail -1 | awk '{print $2, $3, $5, $7, $9, $10, $11, $12}'; }

# Deals ("Zamíchat") and prints how many pieces it reported.
deal() {
  local before
  before=$(count '^piece ')
  click_menu "Zamíchat" $menu_zamichej
  wait_for '[[ $(count "^piece ") -gt '"$before"' ]]' 20 || fail "the deal printed no pieces"
  wait_for 'n=$(count "^piece "); sleep 0.3; [[ $n -eq $(count "^piece ") ]]' 5
  echo $(($(count '^piece ') - before))
}

# Of the last deal's $1 pieces in a grid of $2 rows, two neighbours to join: B stays, A is
# dragged by its grip (its cell's centre) to where it fits beside B. A's grip and B's grip are
# covered by no piece above them, A's fit lies on the board ($3 x $4 from $5, $6 on screen)
# well away from where A lies and from A's home. Prints: A B ax ay (A's grip now) fx fy (its
# grip where it fits) bx by (B's grip).
choose_pair() {
  grep '^piece ' "$log" | tail -n "$1" | awk -v rows="$2" -v bw="$3" -v bh="$4" -v bl="$5" -v bt="$6" '{
      n = $2; hx[n] = $4; hy[n] = $5; ax[n] = $7; ay[n] = $8; w[n] = $10; h[n] = $11; gx[n] = $13; gy[n] = $14
      if (n + 1 > count) count = n + 1
    }
    function covered(px, py, above,   j) {
      for (j = above + 1; j < count; j++)
        if (px >= ax[j] && px < ax[j] + w[j] && py >= ay[j] && py < ay[j] + h[j]) return 1
      return 0
    }
    function abs(v) { return v < 0 ? -v : v }
    END {
      for (a = count - 1; a >= 0; a--) {
        if (covered(ax[a] + gx[a], ay[a] + gy[a], a)) continue
        for (k = 0; k < 4; k++) {
          b = k == 0 ? a + 1 : k == 1 ? a - 1 : k == 2 ? a + rows : a - rows
          if (b < 0 || b >= count) continue
          if ((k == 0 && b % rows == 0) || (k == 1 && a % rows == 0)) continue
          if (covered(ax[b] + gx[b], ay[b] + gy[b], b)) continue
          if (abs(ax[b] - hx[b]) < 20 && abs(ay[b] - hy[b]) < 20) continue  # B near home
          fx = ax[b] + hx[a] - hx[b]; fy = ay[b] + hy[a] - hy[b]  # A where it fits
          if (fx < bl || fy < bt || fx + w[a] > bl + bw - 1 || fy + h[a] > bt + bh - 1) continue
          if ((fx - ax[a]) ^ 2 + (fy - ay[a]) ^ 2 < 900) continue
          print a, b, ax[a] + gx[a], ay[a] + gy[a], fx + gx[a], fy + gy[a], ax[b] + gx[b], ay[b] + gy[b]
          exit
        }
      }
    }'
}

# Deals until two neighbours can be joined (three deals at most), each deal of $1 pieces;
# sets pair as choose_pair prints it, and saves the dealt screen, the pointer off the board, as
# the PNG file $2.
deal_a_pair() {
  local attempt pieces rows
  read -r _ rows _ <<<"$(last_board)"
  pair=''
  for attempt in 1 2 3; do
    pieces=$(deal)
    ((pieces == $1)) || fail "a deal of $pieces pieces, not $1"
    pair=$(choose_pair "$pieces" "$rows" "$board_width" "$board_height" "$board_left" "$board_top")
    [[ -n $pair ]] && break
  done
  [[ -n $pair ]] || fail "three deals gave no two neighbours to join (see $log)"
  point $((layout_x + 100)) $((layout_y + 580))
  board_still || fail "the dealt board never held still"
  screenshot "$2"
}

# The dropped group's members as the last release reported them: "index x y" lines.
last_group() { awk '/^group / { n = $2; delete m; k = 0; next } /^member / { m[k++] = $2 " " $3 " " $4 } END { for (i = 0; i < k; i++) print m[i] }' "$log"; }

# How many inner corners of the last board's grid show no edge line in the screenshot $1 (the
# lines of an assembled board pass through every corner), every third row of them.
corners_unlined() {
  local columns rows left top right bottom cw ch c r missing=0
  read -r columns rows _ _ left top right bottom <<<"$(last_board)"
  cw=$(((right - left) / columns)) ch=$(((bottom - top) / rows))
  for ((c = 1; c < columns; c++)); do
    for ((r = 1; r < rows; r += 3)); do
      [[ $(pixel "$1" $((left + c * cw)) $((top + r * ch))) == 000000 ]] || missing=$((missing + 1))
    done
  done
  echo "$missing"
}

# Saves the screen to $1, the pointer off the board, and fails unless the last board's lines
# pass through the inner corners of its grid, as those of an assembled board do.
expect_lined_board() {
  local shot=$1 missing
  point $((layout_x + 100)) $((layout_y + 580))
  board_still || fail "the board never held still"
  wait_for 'screenshot "$shot"; missing=$(corners_unlined "$shot"); ((missing == 0))' 2 ||
    fail "$missing corners of the grid show no edge line (see $shot)"
}
