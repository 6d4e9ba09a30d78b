#!/usr/bin/env bash
# The run command: installs what the program needs, builds it and starts it on its
# built-in default presentation. With a display it starts the screen saver full screen.
# Without one it plays under a virtual display with snapshots on, writes one picture of
# every page into a folder that it names, and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVOREL_TESTS=OFF -DPAVOREL_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)" --target pavorel
exec build-run/src/platform/qt/pavorel-run-wrapper.sh "$@"
