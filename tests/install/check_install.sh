#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the layout is runnable: the executable
# with its albums and data/ beside it, a desktop entry pointing at it, and the icon.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

app=$(dirname "$(find "$prefix" -type f -name prohlizec -perm -u+x | head -1)")
[[ -x $app/prohlizec ]] || { echo "no executable installed"; exit 1; }
for f in Blondyny/Blondyna01.jpm Blondyny/Blondyna09.jpm Brunety/Bruneta09.jpm data/Puzz800.jpm \
         data/Kav4.jpm data/Kav4STARTUP.jpm data/np800.jpm data/kp800.jpm; do
  [[ -s $app/$f ]] || { echo "missing $f beside the executable"; exit 1; }
done
desktop=$prefix/share/applications/prohlizec.desktop
grep -q "^Exec=$app/prohlizec$" "$desktop" || { echo "desktop entry does not start $app/prohlizec"; exit 1; }
[[ -s $prefix/share/icons/hicolor/64x64/apps/prohlizec.png ]] || { echo "no icon"; exit 1; }
[[ -L $prefix/bin/prohlizec ]] || { echo "no bin/prohlizec link"; exit 1; }

# The installed copy starts and keeps running (it ends only when its window closes).
rc=0
XDG_RUNTIME_DIR=$prefix QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/prohlizec" >/dev/null 2>&1 || rc=$?
[[ $rc -eq 124 ]] || { echo "installed program exited early with $rc"; exit 1; }
echo "install layout: ok"
