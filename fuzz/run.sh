#!/usr/bin/env bash
# Builds the JPEG fuzzers with clang into build-fuzz (or $FUZZ_BUILD_DIR) and runs them side by
# side, the memory path and the file path:
#   fuzz/run.sh [SECONDS] [TARGET...]      (default 300 s, both targets)
# exif_fuzzer and path_message_fuzzer (the bounded readers of EXIF blocks and of a second
# start's message) are built and run the same way when named.
# Seeds: small made-up JPEGs (make_seeds.sh) and the program's own album and skin pictures,
# whole: inputs may grow to the largest seed (no -max_len). Each input costs at most a 1 MP
# decode: the fuzzers decode under the program's limits scaled down (FuzzCheck.h).
# Each target's corpus grows in build-fuzz/corpus/TARGET; findings land in build-fuzz/findings/,
# logs in build-fuzz/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(jpeg_fuzzer jpeg_file_fuzzer)
dir=${FUZZ_BUILD_DIR:-build-fuzz}
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DPROHLIZEC_FUZZ=ON -DPROHLIZEC_TESTS=OFF >/dev/null
fi
cmake --build "$dir" --target "${targets[@]}" prohlizec_media -j 2
if [[ ! -d "$dir/seeds" ]]; then
  fuzz/make_seeds.sh "$dir/seeds"
  cp "$dir"/bin/Blondyny/*.jpm "$dir"/bin/Brunety/*.jpm "$dir"/bin/data/*.jpm "$dir/seeds/"
  # The file target reads its first byte as what follows the file's data: 0, nothing.
  mkdir -p "$dir/seeds-file"
  for seed in "$dir"/seeds/*; do
    { printf '\0'; cat "$seed"; } >"$dir/seeds-file/${seed##*/}"
  done
fi
seeds_of() { [[ $1 == jpeg_file_fuzzer ]] && echo "$dir/seeds-file" || echo "$dir/seeds"; }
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
exit $status
