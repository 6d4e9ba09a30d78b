#!/usr/bin/env bash
# The run command: installs what the program needs, builds it and starts it on its
# built-in default presentation.
#  - With a display (DISPLAY set) it starts the screen saver full screen: pavorel /s.
#  - Without one it plays under a private virtual display (Xvfb, no window manager) with
#    snapshots on, writes one picture of every page into a folder that it names, and ends.
#    That run uses a fresh home, settings store and cache of its own: the user's real
#    settings and files are never touched.
# Extra arguments go to the program (with a display only).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVOREL_TESTS=OFF -DPAVOREL_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)" --target pavorel pavorel-tool
program="$root/build-run/src/platform/qt/pavorel"
tool="$root/build-run/pavorel-tool"

export QT_LOGGING_RULES="qt.webenginecontext.info=false"
# The browser engine's sandbox cannot run as root; for every other user it stays on.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "${@:-/s}"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pavorel-run.XXXXXX")
pictures="$work/pictures"
mkdir -p "$pictures" "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export PAVOREL_SETTINGS_DB="$work/settings.db"
unset XDG_RUNTIME_DIR
"$tool" reg add 'HKLM\SOFTWARE\Merovane\Pavorel' /v Snap /d Yes >/dev/null
"$tool" reg add 'HKLM\SOFTWARE\Merovane\Pavorel' /v SnapPath /d "$pictures/" >/dev/null

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
for n in $(seq 99 140); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  break
done
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done

echo "Playing the built-in presentation on a virtual display; pictures go to $pictures"
(cd "$work" && timeout 300 "$program" /s) || echo "the program ended with status $?"
ls -1 "$pictures"
echo "One picture of every page is in: $pictures"
