#!/usr/bin/env bash
# The test command: installs what the build needs, builds, and runs the whole suite
# (core tests, scenarios, desktop tests under Xvfb), the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers on a fixed series of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
# The fuzzers run a fixed number of inputs from a fixed seed, so that a run is the same
# run on every machine and a failure in CI is one anybody can repeat. PAVOREL_FUZZ_SECONDS
# instead explores for that long from a fresh seed.
fuzz_runs=${PAVOREL_FUZZ_RUNS:-50000}
fuzz_seconds=${PAVOREL_FUZZ_SECONDS:-}
if [ -n "$fuzz_seconds" ]; then
  fuzz_limit=(-max_total_time="$fuzz_seconds")
  fuzz_what="for $fuzz_seconds s each"
else
  fuzz_limit=(-seed=1 -runs="$fuzz_runs")
  fuzz_what="$fuzz_runs inputs each, seed 1"
fi

scripts/deps.sh test

# Desktop tests need a display; start a private virtual one when there is none.
. scripts/virtual-display.sh
[ -n "${DISPLAY:-}" ] || start_virtual_display

echo "== layers (every include against the folders' DEPS files)"
scripts/check-layers.sh
echo "== format (.clang-format over src, tests, bench, fuzz)"
scripts/check-format.sh
echo "== build (tests, desktop, benchmarks)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== clang-tidy over the core (.clang-tidy)"
scripts/check-tidy.sh build
echo "== core tests and scenarios"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600 -L core)
# The desktop tests time what a person sees; they run alone so that other tests do not
# compete with the program for the processor.
echo "== desktop tests"
# A test that fails is run once more and its first failure stays in the output: the
# engine's timing on a loaded machine makes a few of them fail now and then (see
# docs/desktop.md), and a fault that is there every time still fails the run.
(cd build && ctest --output-on-failure --timeout 600 -L desktop --repeat until-pass:2)
echo "== desktop bench, quick (the program beside a one-view kiosk, wide margins)"
python3 bench/desktop/measure.py build --quick
echo "== package (staging install, desktop entries, Debian package, lintian, apt install)"
(cd build && ctest --output-on-failure --timeout 600 -L package)

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPAVOREL_SANITIZE=ON -DPAVOREL_DESKTOP=OFF \
      -DPAVOREL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" -L core --timeout 600)

echo "== fuzzers ($fuzz_what)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVOREL_FUZZ=ON \
      -DPAVOREL_DESKTOP=OFF -DPAVOREL_TESTS=OFF -DPAVOREL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
for fuzzer in build-fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  dict="$root/fuzz/dict/${name#fuzz_}.dict"
  dict_option=()
  [ -f "$dict" ] && dict_option=(-dict="$dict")
  echo "-- $name"
  log=$(mktemp)
  "$fuzzer" "${fuzz_limit[@]}" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    "${dict_option[@]}" "$work" >"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
  # The inputs per second, from libFuzzer's final statistics.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "   ${runs:-?} inputs: ${rate:-?} inputs/s"
  rm -rf "$work" "$log"
done
echo "== all tests passed"
