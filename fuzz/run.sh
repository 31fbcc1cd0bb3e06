#!/usr/bin/env bash
# Builds the fuzzers with clang into build-fuzz (or $FUZZ_BUILD_DIR) and runs them side by side:
#   fuzz/run.sh [SECONDS] [TARGET...]      (default 300 s, every target)
# jpeg_fuzzer and jpeg_file_fuzzer: the JPEG decoder from memory and from a file; jpeg_scaled_fuzzer:
# a file through the path of every own photo (the scale for the shown size, EXIF orientation,
# cancel); sniff_fuzzer: telling a picture by its content; exif_fuzzer and path_message_fuzzer:
# the bounded readers of EXIF blocks and of a second start's message.
# Seeds: small made-up pictures (make_seeds.sh) and the program's own album and skin pictures,
# whole: inputs may grow to the largest seed (no -max_len). Each input costs at most a 1 MP
# decode: the fuzzers decode under the program's limits scaled down (pictures/PictureLimits.h).
# Each target's corpus grows in build-fuzz/corpus/TARGET; findings land in build-fuzz/findings/,
# logs in build-fuzz/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(jpeg_fuzzer jpeg_file_fuzzer jpeg_scaled_fuzzer sniff_fuzzer exif_fuzzer path_message_fuzzer)
dir=${FUZZ_BUILD_DIR:-build-fuzz}
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DPROHLIZEC_FUZZ=ON -DPROHLIZEC_TESTS=OFF >/dev/null
fi
cmake --build "$dir" --target "${targets[@]}" prohlizec_media -j 2
if [[ ! -d "$dir/seeds-sniff" ]]; then
  rm -rf "$dir/seeds" "$dir/seeds-file" "$dir/seeds-scaled"
  fuzz/make_seeds.sh "$dir/seeds" "$dir/seeds-sniff"
  cp "$dir"/bin/Blondyny/*.jpm "$dir"/bin/Brunety/*.jpm "$dir"/bin/data/*.jpm "$dir/seeds/"
  cp "$dir"/seeds/* "$dir/seeds-sniff/"
  # The file target reads its first byte as what follows the file's data: 0, nothing.
  # The scaled target reads three: the box's width and height in 4-pixel steps (0: none), and
  # whether to cancel; each seed in full, shown small (an eighth, or less), and cancelled.
  mkdir -p "$dir/seeds-file" "$dir/seeds-scaled"
  for seed in "$dir"/seeds/*; do
    name=${seed##*/}
    { printf '\0'; cat "$seed"; } >"$dir/seeds-file/$name"
    { printf '\0\0\0'; cat "$seed"; } >"$dir/seeds-scaled/full-$name"
    { printf '\2\2\0'; cat "$seed"; } >"$dir/seeds-scaled/small-$name"
    { printf '\100\60\1'; cat "$seed"; } >"$dir/seeds-scaled/cancelled-$name"
  done
fi
seeds_of() {
  case $1 in
    jpeg_file_fuzzer) echo "$dir/seeds-file" ;;
    jpeg_scaled_fuzzer) echo "$dir/seeds-scaled" ;;
    sniff_fuzzer) echo "$dir/seeds-sniff" ;;
    *) echo "$dir/seeds" ;;
  esac
}
mkdir -p "$dir/findings"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target"
  QT_QPA_PLATFORM=offscreen "$dir/bin/$target" "$dir/corpus/$target" "$(seeds_of "$target")" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$target-" >"$dir/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${targets[$i]}: finding, see $dir/${targets[$i]}.log" >&2
    status=1
  fi
  tail -n 12 "$dir/${targets[$i]}.log"
done
# One line each: executions, coverage (edges of the instrumented sources) and features.
for target in "${targets[@]}"; do
  echo "$target: $(grep -P '^#\d+\tDONE' "$dir/$target.log" | tail -1 | cut -f2-)"
done
exit $status
