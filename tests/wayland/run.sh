#!/usr/bin/env bash
# Runs one end-to-end test script on its own headless sway. Usage: run.sh BIN_DIR INPUT_HELPER SCRIPT
#
# sway refuses to run as root, so under root the compositor and every program on it run as the
# unprivileged system user prohlizec-e2e (made when missing). The program, its Wayland module and
# its data are copied into a private folder that user can read, whatever the build tree's permissions.
# Exported for the script: PROHLIZEC_BIN, WAYLAND_INPUT, E2E_OUT, AS_USER (the command prefix that
# runs a program as that user, empty when not root), WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SWAYSOCK.
set -euo pipefail
bin_dir=$1 helper=$2 script=$3
started=$(date +%s%N)
export E2E_OUT=${E2E_OUT:-$bin_dir/e2e-out}
mkdir -p "$E2E_OUT"

user=prohlizec-e2e
AS_USER=""
if [[ $(id -u) -eq 0 ]]; then
  if ! id "$user" >/dev/null 2>&1; then
    PATH=$PATH:/usr/sbin useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  fi
  AS_USER="setpriv --reuid=$user --regid=$user --init-groups"
fi
export AS_USER
read -ra as_user <<<"$AS_USER"

work=$(mktemp -d /tmp/prohlizec-wayland.XXXXXX)
sway_pid=""
cleanup() {
  # Only what this run started: the compositor takes its clients' connections with it.
  if [[ -n $sway_pid ]]; then kill "$sway_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/runtime" "$work/home"
cp -r "$bin_dir/prohlizec" "$bin_dir/prohlizec-wayland.so" "$bin_dir/Blondyny" "$bin_dir/Brunety" "$bin_dir/data" "$work/bin/"
cp "$helper" "$work/bin/wayland_input"
cat >"$work/sway.config" <<'EOF'
output HEADLESS-1 mode 1280x800 position 0 0
xwayland disable
default_border none
default_floating_border none
# As on a stacking desktop: the viewer's windows float, so they can be moved and resized.
for_window [app_id="prohlizec"] floating enable
for_window [app_id="e2e-launcher"] floating enable, move position 1170 730
# A window that presents a launcher's activation token takes the focus.
focus_on_window_activation focus
# sway 1.7 grants pointer constraints only on a seat that has a configuration.
seat seat0 pointer_constraint enable
EOF
chmod 755 "$work"
chmod -R a+rX "$work/bin" "$work/sway.config"
chmod 700 "$work/runtime"
if [[ -n $AS_USER ]]; then chown "$user:" "$work/runtime" "$work/home"; fi

export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
unset WAYLAND_DISPLAY DISPLAY SWAYSOCK
spawned=$(date +%s%N)
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_user[@]}" sway -c "$work/sway.config" >"$E2E_OUT/sway.log" 2>&1 &
sway_pid=$!

socket="" ipc=""
for _ in $(seq 200); do
  socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-? 2>/dev/null | head -1 || true)
  ipc=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1 || true)
  if [[ -n $socket && -n $ipc ]] && SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1; then break; fi
  kill -0 "$sway_pid" 2>/dev/null || { cat "$E2E_OUT/sway.log" >&2; echo "FAIL: sway did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -n $socket && -n $ipc ]] || { echo "FAIL: sway offered no socket" >&2; exit 1; }
ready=$(date +%s%N)
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
export PROHLIZEC_BIN=$work/bin/prohlizec WAYLAND_INPUT=$work/bin/wayland_input

status=0
bash "$script" || status=$?
finished=$(date +%s%N)
printf 'wayland: compositor ready in %d ms; the whole run took %d ms\n' \
  $(((ready - spawned) / 1000000)) $(((finished - started) / 1000000))
exit "$status"
