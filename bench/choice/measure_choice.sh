#!/usr/bin/env bash
# Runs inside tests/e2e/xvfb-run.sh: the on-screen measurements of measure_choice.py.
set -euo pipefail
bin=$(dirname "$PROHLIZEC_BIN")
exec python3 "$(dirname "$0")/measure_choice.py" "$bin" "$bin/../tools" "$E2E_OUT"
