#!/usr/bin/env bash
# Runs inside tests/e2e/xvfb-run.sh: the measurements of the viewer's own keys and zoom
# (measure_viewer.py) on the photos in $OWN_PHOTOS.
set -euo pipefail
bin=$(dirname "$PROHLIZEC_BIN")
exec python3 "$(dirname "$0")/measure_viewer.py" "$bin" "$bin/../tools" "$E2E_OUT" "$OWN_PHOTOS"
