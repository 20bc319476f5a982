#!/usr/bin/env bash
# Runs the benchmarks: the platform's own frame cost (time and instruction count) and the whole
# frame through the accelerated renderer under a virtual display.
set -euo pipefail
build=${1:-build/default}
"$build/bench/bench_frame" --benchmark_min_time=1
if command -v valgrind >/dev/null; then
  valgrind --tool=callgrind --callgrind-out-file=/tmp/hexlume-callgrind.out \
    "$build/bench/bench_frame" --benchmark_min_time=0 --benchmark_repetitions=1 2>&1 | grep -E "Collected|refs" || true
  echo "(instructions over the whole run, divide by the iterations printed above)"
fi
if [ -n "${DISPLAY:-}" ]; then
  "$build/bench/bench_gl"
elif command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/bench_gl"
else
  echo "no display and no xvfb-run: skipping the renderer benchmark"
fi
