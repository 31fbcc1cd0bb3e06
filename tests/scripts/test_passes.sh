#!/usr/bin/env bash
# scripts/test runs its sanitizer pass also when the first pass fails, and then exits non-zero;
# when both pass it exits 0. The real script runs in a scratch copy of the scripts folder whose
# setup and build do nothing, with a ctest that fails where it is told to and notes each run.
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/prohlizec-test-passes.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$src/scripts/test" "$work/tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/setup"
printf '#!/bin/sh\nmkdir -p "$1"\n' >"$work/tree/scripts/build"
chmod +x "$work/tree/scripts/"*
cat >"$work/bin/ctest" <<'STUB'
#!/bin/sh
pass=$(basename "$PWD")
echo "$pass" >>"$CTEST_RUNS"
[ "$pass" != "$CTEST_FAILS_IN" ]
STUB
chmod +x "$work/bin/ctest"

for failing in build build-asan none; do
  : >"$work/runs"
  status=0
  PATH=$work/bin:$PATH CTEST_RUNS=$work/runs CTEST_FAILS_IN=$failing "$work/tree/scripts/test" >/dev/null 2>&1 || status=$?
  [[ $(paste -sd' ' "$work/runs") == "build build-asan" ]] ||
    fail "with the tests failing in $failing, scripts/test ran ctest in: $(paste -sd' ' "$work/runs")"
  if [[ $failing == none ]]; then
    ((status == 0)) || fail "scripts/test exited $status with every test passing"
  else
    ((status != 0)) || fail "scripts/test exited 0 with the tests failing in $failing"
  fi
done
echo "test passes: ok"
