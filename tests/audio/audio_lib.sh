# Helpers for the audio tests (sourced): a private sound server whose output is a null sink in
# the sounds' own format (of the kind AUDIO_SINK names, below), a recording of it, and the
# sound driver.
# Needs AUDIO_BIN_DIR (sound_driver, capture_check) and AUDIO_SOUNDS_DIR (the program's WAVs).
# Each helper ends only the processes it started, by their id.

audio_fail() { echo "FAIL: $*" >&2; exit 1; }

audio_wait_for() {  # COMMAND [SECONDS]
  local until=$((SECONDS + ${2:-10}))
  while ((SECONDS <= until)); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 1
}

# Without the server packages the test cannot run: it says so and is counted as skipped.
audio_require() {
  local tool missing=()
  for tool in pulseaudio parec pactl; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  if ((${#missing[@]})); then
    echo "SKIP: ${missing[*]} not installed (Debian packages pulseaudio and pulseaudio-utils; scripts/setup installs them)"
    exit 77
  fi
}

AUDIO_SOUNDS=(APLAUS CLICK DEAL DROP DROPFIX OVER PICK)
# The sounds' sample rate, from a WAV header (all seven share it).
AUDIO_RATE=$(od -An -tu4 -j24 -N4 "$AUDIO_SOUNDS_DIR/CLICK.wav" | tr -d ' ')
AUDIO_WORK=$(mktemp -d /tmp/prohlizec-audio.XXXXXX)
chmod 700 "$AUDIO_WORK"
# Clients (the program, the driver, parec, pactl) find the private server here.
export PULSE_SERVER=unix:$AUDIO_WORK/native PULSE_COOKIE=$AUDIO_WORK/cookie
AUDIO_PIDS=()

audio_cleanup() {
  local pid
  # AUDIO_KEEP=DIR keeps the recordings (raw samples at $AUDIO_RATE Hz) to look at or listen to.
  [[ -n ${AUDIO_KEEP:-} ]] && cp "$AUDIO_WORK"/*.raw "$AUDIO_KEEP"/ 2>/dev/null
  for pid in "${AUDIO_PIDS[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  for pid in "${AUDIO_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$AUDIO_WORK"
}
trap audio_cleanup EXIT

# The kind of sink the program plays to: AUDIO_SINK=plain (a null sink told never to take back
# what it has mixed ahead) or AUDIO_SINK=rewinding (one that does, as a sound card's sink does:
# it mixes a new sound in at once, over what it had mixed ahead). The recording is always of
# the plain sink "capture". A rewinding sink's own monitor cannot be recorded as it plays: it
# passes the samples on as they are mixed, so whatever is mixed anew after a rewind never
# reaches the recording (a play seems to lose its first milliseconds, paplay's as well). So
# the rewinding sink is recorded through a loopback into "capture", which takes back what the
# sink takes back; with adjust_time=0 and the trivial resampler it passes the samples unchanged.
AUDIO_SINK=${AUDIO_SINK:-plain}
# How long the recording trails what the program's sink plays (the loopback's queue), in ms.
AUDIO_TRAIL_MS=0
[[ $AUDIO_SINK == rewinding ]] && AUDIO_TRAIL_MS=60

# Starts the server (again, after pulse_stop) and waits until it answers. Run as root in CI:
# --system=false keeps it a per-user server, and it must neither exit when idle nor on a
# client's request while a test still needs it.
pulse_start() {
  local sink=capture
  cat >"$AUDIO_WORK/server.pa" <<EOF
load-module module-null-sink sink_name=capture format=s16le rate=$AUDIO_RATE channels=1 norewinds=1
load-module module-native-protocol-unix auth-anonymous=1 socket=$AUDIO_WORK/native
EOF
  case $AUDIO_SINK in
    plain) ;;
    rewinding)
      sink=card
      # Made suspended until the loopback asks for its latency: an idle null sink would first
      # mix 2 s ahead, and the first sound would wait behind them.
      cat >>"$AUDIO_WORK/server.pa" <<EOF
load-module module-null-sink sink_name=card format=s16le rate=$AUDIO_RATE channels=1
suspend-sink card 1
load-module module-loopback source=card.monitor sink=capture adjust_time=0 latency_msec=$AUDIO_TRAIL_MS source_dont_move=true sink_dont_move=true
suspend-sink card 0
EOF
      ;;
    *) audio_fail "AUDIO_SINK=$AUDIO_SINK: plain or rewinding" ;;
  esac
  echo "set-default-sink $sink" >>"$AUDIO_WORK/server.pa"
  mkdir -p "$AUDIO_WORK/home"
  # No display and no session bus: the server must not start a bus of its own through X.
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$AUDIO_WORK/home" XDG_RUNTIME_DIR="$AUDIO_WORK" \
    XDG_CONFIG_HOME="$AUDIO_WORK/home" PULSE_RUNTIME_PATH="$AUDIO_WORK/runtime" \
    pulseaudio -n -F "$AUDIO_WORK/server.pa" --system=false --daemonize=no --use-pid-file=no \
    --disallow-exit --exit-idle-time=-1 --resample-method=trivial --log-target=stderr ${PULSE_VERBOSE:-} >>"$AUDIO_WORK/server.log" 2>&1 &
  PULSE_PID=$!
  AUDIO_PIDS+=("$PULSE_PID")
  audio_wait_for 'pactl info >/dev/null 2>&1' 30 ||
    audio_fail "the private sound server did not start: $(tail -5 "$AUDIO_WORK/server.log")"
}

pulse_stop() {  # the server dies at once, as a crashed one would
  kill -KILL "$PULSE_PID"
  wait "$PULSE_PID" 2>/dev/null || true
  rm -f "$AUDIO_WORK/native"
}

capture_bytes() { stat -c %s "$CAPTURE"; }

# Records the null sink's output into $AUDIO_WORK/NAME.raw (the sink plays silence while
# nothing sounds, so the file grows steadily).
capture_start() {
  CAPTURE=$AUDIO_WORK/$1.raw
  parec --raw --format=s16le --rate="$AUDIO_RATE" --channels=1 --device=capture.monitor --latency-msec=10 \
    >"$CAPTURE" 2>>"$AUDIO_WORK/parec.log" &
  PAREC_PID=$!
  AUDIO_PIDS+=("$PAREC_PID")
  audio_wait_for '[[ -s $CAPTURE ]]' 20 || audio_fail "the recording of the sink did not start"
}

# Waits until the recording is 300 ms past this moment (and past what it trails): whatever has
# been played is in it.
capture_settle() {
  local until=$(($(capture_bytes) + AUDIO_RATE * 2 * (300 + AUDIO_TRAIL_MS) / 1000))
  audio_wait_for '[[ $(capture_bytes) -ge '"$until"' ]]' 20 || audio_fail "the recording stopped growing"
}

# Prints the plays found in the recording, from capture frame $1 (default 0) on.
capture_plays() {
  local wavs=() s
  for s in "${AUDIO_SOUNDS[@]}"; do wavs+=("$AUDIO_SOUNDS_DIR/$s.wav"); done
  "$AUDIO_BIN_DIR/capture_check" "$CAPTURE" "${wavs[@]}" --from "${1:-0}"
}

# Only the plays heard whole: from the file's first sample on, at least 95 % of its samples (of
# a loop's first pass), with no break.
whole_plays() {
  capture_plays "$@" | awk '{
      for (i = 2; i <= NF; i++) { split($i, field, "="); play[field[1]] = field[2] }
      if (play["head"] == 0 && play["first"] >= 0.95 && play["breaks"] == 0) print
    }'
}

capture_frames() { echo $(($(capture_bytes) / 2)); }

# The driver runs as a coprocess; say sends one line of commands and reads an answer to each.
driver_start() {
  coproc DRIVER { exec "$AUDIO_BIN_DIR/sound_driver" 2>>"$AUDIO_WORK/driver.log"; }
  DRIVER_PID=$DRIVER_PID
  AUDIO_PIDS+=("$DRIVER_PID")
}

say() {  # "COMMAND[; COMMAND...]": sent at once, so the driver runs them without a pause between
  local commands answer
  IFS=';' read -ra commands <<<"$1"
  printf '%s\n' "${commands[@]}" >&"${DRIVER[1]}"
  for _ in "${commands[@]}"; do
    read -r -t 90 answer <&"${DRIVER[0]}" || audio_fail "the driver did not answer \"$1\": $(tail -3 "$AUDIO_WORK/driver.log")"
    [[ $answer == ok || $answer == idle ]] || audio_fail "the driver answered \"$answer\" to \"$1\""
  done
}

# CPU seconds (user + system) the process has used so far.
cpu_seconds() { awk '{ printf "%.2f\n", ($14 + $15) / '"$(getconf CLK_TCK)"' }' "/proc/$1/stat"; }
