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
program="$root/build-run/src/programs/pavorel"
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

. scripts/virtual-display.sh
start_virtual_display

echo "Playing the built-in presentation on a virtual display; pictures go to $pictures"
(cd "$work" && timeout 300 "$program" /s) || echo "the program ended with status $?"
ls -1 "$pictures"
echo "One picture of every page is in: $pictures"
