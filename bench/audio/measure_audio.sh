#!/usr/bin/env bash
# Runs measure_audio against a private sound server (the one the audio tests use) and leaves
# its figures in RESULTS_DIR/audio.json. Usage: measure_audio.sh BIN_DIR SOUNDS_DIR RESULTS_DIR
set -euo pipefail
export AUDIO_BIN_DIR=$1 AUDIO_SOUNDS_DIR=$2
results=$3
source "$(dirname "$0")/../../tests/audio/audio_lib.sh"
audio_require
pulse_start
PULSE_PID=$PULSE_PID "$AUDIO_BIN_DIR/measure_audio" "$results/audio.json"
