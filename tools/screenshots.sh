#!/usr/bin/env bash
# Makes the README screenshots with the end-to-end harness: the browser after start-up, the
# game after a deal (one piece already snapped home), one's own folder and its puzzle, and a
# zoomed photo, each on a private 1280x800 virtual screen.
# Usage: tools/screenshots.sh [BIN_DIR]   (default build/bin)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=$(cd "${1:-$root/build/bin}" && pwd)
[[ -x $bin_dir/prohlizec ]] || { echo "no prohlizec in $bin_dir: build first" >&2; exit 1; }

out=$(mktemp -d /tmp/prohlizec-shots.XXXXXX)
trap 'rm -rf "$out"' EXIT
# The layout numbers the game's scripts click at, written by the build.
export PROHLIZEC_LAYOUT=${PROHLIZEC_LAYOUT:-$bin_dir/../tools/layout.sh}
E2E_OUT=$out bash "$root/tests/e2e/xvfb-run.sh" "$bin_dir" "$root/tests/e2e/browser.sh"
E2E_OUT=$out bash "$root/tests/e2e/xvfb-run.sh" "$bin_dir" "$root/tests/e2e/game.sh"
E2E_OUT=$out bash "$root/tests/e2e/xvfb-run.sh" "$bin_dir" "$root/tests/e2e/own_puzzle.sh"
PROHLIZEC_MKMEDIA=${PROHLIZEC_MKMEDIA:-$bin_dir/../tools/mkmedia/mkmedia} \
  E2E_OUT=$out bash "$root/tests/e2e/xvfb-run.sh" "$bin_dir" "$root/tests/e2e/zoom.sh"
E2E_OUT=$out bash "$root/tests/e2e/xvfb-run.sh" "$bin_dir" "$root/tests/e2e/game_choice.sh"

# The browser window and the game's 800x600 layout, as captured; strongest lossless
# compression, with no time stamps, so an unchanged picture gives an unchanged file.
for name in browser game; do
  convert "$out/$name.png" -strip -quality 95 "$root/docs/screenshot-$name.png"
done
convert "$out/own_browser.png" -strip -quality 95 "$root/docs/screenshot-own-browser.png"
convert "$out/own_puzzle.png" -strip -quality 95 "$root/docs/screenshot-own-game.png"
convert "$out/zoomed_photo.png" -strip -quality 95 "$root/docs/screenshot-own-zoomed.png"
# The choice of puzzle: its menu open, the 900-piece board of style 0 it built, and a joined pair
# among the dealt pieces (enlarged three times), from the game's layout on the 1280x800 screen.
convert "$out/choice-menu.png" -crop 800x600+240+100 +repage -strip -quality 95 "$root/docs/screenshot-choice.png"
convert "$out/choice-30-style0.png" -crop 800x600+240+100 +repage -strip -quality 95 "$root/docs/screenshot-900.png"
convert "$out/choice-joined.png" -strip -quality 95 "$root/docs/screenshot-joined.png"
ls -l "$root"/docs/screenshot-*.png
