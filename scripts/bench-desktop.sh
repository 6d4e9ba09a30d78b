#!/usr/bin/env bash
# Measures the desktop program end to end under a private virtual display (Xvfb, no window
# manager). Usage: scripts/bench-desktop.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVOREL_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target pavorel pavorel-tool baseline_kiosk pixel_watch
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
for n in $(seq 141 180); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  break
done
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
python3 bench/desktop/measure.py build-bench "${1:-5}"
