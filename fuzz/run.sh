#!/usr/bin/env bash
# Builds the JPEG fuzzer with clang into build-fuzz (or $FUZZ_BUILD_DIR) and runs it:
#   fuzz/run.sh [SECONDS]
# The corpus grows in build-fuzz/corpus; findings land in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DPROHLIZEC_FUZZ=ON -DPROHLIZEC_TESTS=OFF >/dev/null
fi
cmake --build "$dir" --target jpeg_fuzzer -j 2
[[ -d "$dir/seeds" ]] || fuzz/make_seeds.sh "$dir/seeds"
mkdir -p "$dir/corpus" "$dir/findings"
QT_QPA_PLATFORM=offscreen "$dir/bin/jpeg_fuzzer" "$dir/corpus" "$dir/seeds" \
  -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=16384 -timeout=20 \
  -artifact_prefix="$dir/findings/"
