#!/usr/bin/env bash
# Runs the benchmarks: the platform's own frame cost (time and instruction count) and the whole
# frame through the accelerated renderer under a virtual display.
set -euo pipefail
build=${1:-build/default}
"$build/bench/bench_frame" --benchmark_min_time=1
if command -v valgrind >/dev/null; then
  # Instructions are repeatable where time is not: count them inside the frame function only.
  valgrind --tool=callgrind --callgrind-out-file=/tmp/hexlume-callgrind.out --toggle-collect='*busyFrame*' \
    "$build/bench/bench_frame" --benchmark_filter=100frames >/dev/null 2>&1
  total=$(callgrind_annotate /tmp/hexlume-callgrind.out 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "instructions per busy frame: $((total / 100))"
fi
if [ -n "${DISPLAY:-}" ]; then
  "$build/bench/bench_gl"
elif command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/bench_gl"
else
  echo "no display and no xvfb-run: skipping the renderer benchmark"
fi
