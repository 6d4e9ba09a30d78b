#!/usr/bin/env bash
# Runs the clang-tidy checks named in .clang-tidy over the core's sources (src/ without the
# Qt backend and the desktop mains), in parallel, from a build folder's
# compile_commands.json. Any finding fails.
# Usage: scripts/check-tidy.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "check-tidy: no $build/compile_commands.json; build first" >&2; exit 1; }
run-clang-tidy-14 -quiet -p "$build" -j "$(nproc)" \
  "$(pwd)/src/(?!platform/qt/|programs/pavorel/|programs/pavorel-help-shots/).*\.cpp$" >"$build/clang-tidy.out" 2>&1 \
  || { sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.out" | grep -E ': (warning|error):' | sort -u >&2 \
         || cat "$build/clang-tidy.out" >&2; exit 1; }
echo "tidy: no findings in the core"
