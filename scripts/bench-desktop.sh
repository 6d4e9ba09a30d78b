#!/usr/bin/env bash
# Measures the desktop program end to end under a private virtual display (Xvfb, no window
# manager). Usage: scripts/bench-desktop.sh [--rounds N] [--rest SECONDS] [--quick]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVOREL_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target pavorel pavorel-tool baseline_kiosk bare_timer frame_sampler
. scripts/virtual-display.sh
start_virtual_display
python3 bench/desktop/measure.py build-bench "$@"
