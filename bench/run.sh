#!/usr/bin/env bash
# Runs every benchmark; each ends with its ratio against its goal or its baseline.
#   bench/run.sh [BUILD_DIR] [short]
# The window benchmarks need a display: without DISPLAY an Xvfb of our own is started (and
# stopped at the end). "short" gives the quick form for CI: fewer rounds, one virtual hour.
set -euo pipefail
build=${1:-build/default}
short=${2:-}
bench=$build/bench
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

section() { printf '\n== %s\n' "$1"; }
# The quick figure in the short form, the full one otherwise.
pick() { if [ -n "$short" ]; then echo "$1"; else echo "$2"; fi; }

section "frame cost without pixels (thread time; callgrind counts the instructions)"
"$bench/bench_frame" --benchmark_min_time="$(pick 0.1 1)"
if command -v valgrind >/dev/null && [ -z "$short" ]; then
  valgrind --tool=callgrind --callgrind-out-file=/tmp/hexlume-callgrind.out --toggle-collect='*busyFrame*' \
    "$bench/bench_frame" --benchmark_filter=100frames >/dev/null 2>&1
  total=$(callgrind_annotate /tmp/hexlume-callgrind.out 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "instructions per busy frame: $((total / 100))"
fi

section "headless dump against node count"
"$bench/bench_dump" --benchmark_min_time="$(pick 0.05 0.5)"

section "replay speed: a ten-minute Arcade game played again headless, as the game service checks it (goal: 600x real time)"
"$bench/bench_replay" --benchmark_min_time="$(pick 0.1 2)"

section "headless memory over virtual hours of play"
"$bench/bench_memory" "$(pick 1 30)"

section "the game service: submissions and a leaderboard page with rank at 10^6 stored scores, HTTP against the engine alone"
if [ -x "$bench/bench_server" ]; then
  "$bench/bench_server" "$build/server/hexlume-server" "$(pick 100000 1000000)" "$(pick 3 10)"
else
  echo "no bench_server (built with the server, HEXLUME_SERVER=ON): skipped"
fi

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v Xvfb >/dev/null; then
    echo "no display and no Xvfb: the window benchmarks are skipped"
    exit 0
  fi
  display=":$((100 + RANDOM % 800))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  export DISPLAY=$display
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
  sleep 0.3
fi

section "memory in the window: the idle main menu and minutes of play, against an empty SDL2 window"
"$bench/bench_memory" --window "$bench/plain_sdl" "$(pick 1 10)"

section "start-up: the first frame and the first tap the main menu takes"
"$bench/bench_startup" "$bench/plain_sdl" "$(pick 3 11)"

section "idle main menu CPU over 10 s, from /proc"
# CPU time of a process over a stretch of its life, the first seconds left out (the game's intro
# has ended by then and its main menu waits for the player): nanoseconds on a CPU from each
# thread's schedstat, all threads (the renderer's and the mixer's too) and the main thread alone,
# printed as "ALL MAIN" in milliseconds.
cpu_ms() {
  local settle=$1 span=$2
  shift 2
  "$@" >/dev/null 2>&1 &
  local pid=$! a b
  sleep "$settle"
  a=$(thread_ns "$pid")
  sleep "$span"
  b=$(thread_ns "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$a" -v b="$b" 'BEGIN { split(a, x, " "); split(b, y, " "); printf "%.1f %.1f", (y[1] - x[1]) / 1e6, (y[2] - x[2]) / 1e6 }'
}
thread_ns() {
  local all main
  all=$(cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }')
  main=$(awk '{ printf "%.0f", $1 }' "/proc/$1/schedstat")
  echo "$all $main"
}
# The floors, side by side with the game: a window that sleeps until an event comes (nothing
# can idle for less) and one that looks for events every 10 ms, as many small SDL loops do.
documents=$(mktemp -d)
span="$(pick 3 10)"
image=$build/assets/img/bg.jpg
waiting=$(cpu_ms 5 "$span" "$bench/plain_sdl" wait "$image")
polling=$(cpu_ms 5 "$span" "$bench/plain_sdl" poll "$image")
game=$(cpu_ms 12 "$span" "$build/hexlume" --documents "$documents" --window 1024x768)
rm -rf "$documents"
awk -v w="$waiting" -v p="$polling" -v g="$game" -v s="$span" 'BEGIN {
  split(w, W, " "); split(p, P, " "); split(g, G, " ")
  printf "CPU over %s s: window waiting for events %.1f ms, window polling every 10 ms %.1f ms, idle main menu %.1f ms (its main thread %.1f ms, the rest the mixer and the renderer)\n", s, W[1], P[1], G[1], G[2]
  printf "idle menu main thread vs the polling window: %.3f\n", (P[1] > 0 ? G[2] / P[1] : 99)
  printf "idle menu CPU vs the polling window (goal <= 1): %.3f\n", (P[1] > 0 ? G[1] / P[1] : 99)
}'

section "Classic in play through the renderer, against the plain SDL2 loop"
"$bench/bench_gl" "$bench/plain_sdl" "$(pick 1 3)"

section "worst frames of the first 30 s of a session"
"$bench/bench_session"

section "the browser build in headless Chromium, against the native build"
if [ -f build/web/index.html ] && command -v chromium >/dev/null && command -v chromedriver >/dev/null; then
  # The floor of the wasm's size: an empty SDL2 page built by the browser build's own toolchain.
  empty_page=build/web-build/empty-page/empty-page.wasm
  NODE_PATH=/usr/share/nodejs cmake --build build/web-build --target empty-page >/dev/null 2>&1 || empty_page=
  native_idle=$(echo "$game" | cut -d' ' -f1)
  /usr/bin/python3 bench/web_bench.py build/web "$bench/bench_play" ${empty_page:+"$empty_page" "$native_idle" "$span"}
else
  echo "no build/web or no chromium/chromedriver: skipped (make web)"
fi

section "the desktop package against the browser build's data"
# What the .deb installs (its binary stripped, as CPack strips it) beside what the page downloads.
if [ -f build/web/index.html ]; then
  staged=$(mktemp -d)
  cmake --install "$build" --prefix "$staged/usr" --strip >/dev/null
  installed=$(du -sb "$staged" | cut -f1)
  binary=$(find "$staged" -type f -name hexlume -printf '%s\n' | head -n 1)
  rm -rf "$staged"
  web_data=$(du -sb build/web | cut -f1)
  awk -v i="$installed" -v b="$binary" -v w="$web_data" 'BEGIN {
    printf "installed: %.2f MB (the stripped game %.2f MB); the browser build: %.2f MB\n", i / 1e6, b / 1e6, w / 1e6
    printf "installed .deb vs the web data (goal <= 1.5): %.3f\n", i / w
  }'
else
  echo "no build/web: skipped (make web)"
fi

