#!/usr/bin/env bash
# Runs every benchmark in one piece; each ends with its ratio against its goal or its baseline,
# and the run ends with all those ratios together, the ratio last on each line.
#   bench/run.sh [BUILD_DIR] [short]
# The window benchmarks need a display: without DISPLAY an Xvfb of our own is started (and
# stopped at the end). "short" gives the quick form for CI: fewer rounds, one virtual hour.
# A benchmark that fails or runs over its time is named at the end, and the others still run.
set -euo pipefail
build=${1:-build/default}
short=${2:-}
bench=$build/bench
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

section() { printf '\n== %s\n' "$1"; }
# The quick figure in the short form, the full one otherwise.
pick() { if [ -n "$short" ]; then echo "$1"; else echo "$2"; fi; }

# Every line of the run, read again for the figures at its end; the game's idle CPU, which the
# browser's benchmark compares the page with.
log=$(mktemp "${TMPDIR:-/tmp}/hexlume-bench.XXXXXX")
native_idle=$(mktemp "${TMPDIR:-/tmp}/hexlume-idle.XXXXXX")
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$log" "$native_idle"
}
trap cleanup EXIT
failed=()
started=$SECONDS
# measure TITLE COMMAND...: one benchmark under its section title; a command of this script
# runs as it is, any other under a time limit, so that one that hangs cannot hold the run.
measure() {
  local title=$1 begun=$SECONDS status=0
  shift
  section "$title" | tee -a "$log"
  if [ "$(type -t "$1")" = function ]; then
    "$@" 2>&1 | tee -a "$log" || status=$?
  else
    timeout --kill-after=10 "$(pick 300 900)" "$@" 2>&1 | tee -a "$log" || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    failed+=("$title (exit $status$([ "$status" -eq 124 ] && echo ', over its time'))")
  fi
  printf '(%d s)\n' $((SECONDS - begun))
}

frame_cost() {
  "$bench/bench_frame" --benchmark_min_time="$(pick 0.1 1)"
  if command -v valgrind >/dev/null && [ -z "$short" ]; then
    local out
    out=$(mktemp "${TMPDIR:-/tmp}/hexlume-callgrind.XXXXXX")
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*busyFrame*' \
      "$bench/bench_frame" --benchmark_filter=100frames >/dev/null 2>&1
    total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    rm -f "$out"
    echo "instructions per busy frame: $((total / 100))"
  fi
}
measure "frame cost without pixels (thread time; callgrind counts the instructions)" frame_cost

measure "headless dump against node count" "$bench/bench_dump" --benchmark_min_time="$(pick 0.05 0.5)"

measure "replay speed: a ten-minute Arcade game played again headless, as the game service checks it (goal: 600x real time)" \
  "$bench/bench_replay" --benchmark_min_time="$(pick 0.1 2)"

measure "headless memory over virtual hours of play" "$bench/bench_memory" "$(pick 1 30)"

game_service() {
  if [ -x "$bench/bench_server" ]; then
    "$bench/bench_server" "$build/server/hexlume-server" "$(pick 100000 1000000)" "$(pick 3 10)"
  else
    echo "no bench_server (built with the server, HEXLUME_SERVER=ON): skipped"
  fi
}
measure "the game service: submissions and a leaderboard page with rank at 10^6 stored scores, HTTP against the engine alone" \
  game_service

# The window benchmarks run on the display there is, or on an Xvfb of our own.
window=yes
if [ -z "${DISPLAY:-}" ]; then
  if command -v Xvfb >/dev/null; then
    display=":$((100 + RANDOM % 800))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && break
      [ -e "/tmp/.X11-unix/X${display#:}" ] && break
      sleep 0.1
    done
    sleep 0.3
  else
    echo "no display and no Xvfb: the window benchmarks are skipped"
    window=
  fi
fi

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
span="$(pick 3 10)"
idle_cpu() {
  local documents waiting polling game image=$build/assets/img/bg.jpg
  documents=$(mktemp -d)
  waiting=$(cpu_ms 5 "$span" "$bench/plain_sdl" wait "$image")
  polling=$(cpu_ms 5 "$span" "$bench/plain_sdl" poll "$image")
  game=$(cpu_ms 12 "$span" "$build/hexlume" --documents "$documents" --window 1024x768)
  rm -rf "$documents"
  echo "$game" | cut -d' ' -f1 >"$native_idle"
  awk -v w="$waiting" -v p="$polling" -v g="$game" -v s="$span" 'BEGIN {
    split(w, W, " "); split(p, P, " "); split(g, G, " ")
    printf "CPU over %s s: window waiting for events %.1f ms, window polling every 10 ms %.1f ms, idle main menu %.1f ms (its main thread %.1f ms, the rest the mixer and the renderer)\n", s, W[1], P[1], G[1], G[2]
    printf "idle menu main thread vs the polling window: %.3f\n", (P[1] > 0 ? G[2] / P[1] : 99)
    printf "idle menu CPU vs the polling window (goal <= 1): %.3f\n", (P[1] > 0 ? G[1] / P[1] : 99)
  }'
}

if [ -n "$window" ]; then
  measure "memory in the window: the idle main menu and minutes of play, against an empty SDL2 window" \
    "$bench/bench_memory" --window "$bench/plain_sdl" "$(pick 1 10)"
  measure "start-up: the first frame and the first tap the main menu takes" "$bench/bench_startup" "$bench/plain_sdl" "$(pick 3 11)"
  measure "idle main menu CPU over $span s, from /proc" idle_cpu
  measure "Classic in play through the renderer, against the plain SDL2 loop" "$bench/bench_gl" "$bench/plain_sdl" "$(pick 1 3)"
  measure "worst frames of the first 30 s of a session" "$bench/bench_session"
fi

browser() {
  if [ ! -f build/web/index.html ] || ! command -v chromium >/dev/null || ! command -v chromedriver >/dev/null; then
    echo "no build/web or no chromium/chromedriver: skipped (make web)"
    return 0
  fi
  # The floor of the wasm's size: an empty SDL2 page built by the browser build's own toolchain.
  local empty_page=build/web-build/empty-page/empty-page.wasm idle
  NODE_PATH=/usr/share/nodejs cmake --build build/web-build --target empty-page >/dev/null 2>&1 || empty_page=
  idle=$(cat "$native_idle")
  timeout --kill-after=10 "$(pick 300 900)" /usr/bin/python3 bench/web_bench.py build/web "$bench/bench_play" \
    ${empty_page:+"$empty_page" ${idle:+"$idle" "$span"}}
}
measure "the browser build in headless Chromium, against the native build" browser

# What the .deb installs (its binary stripped, as CPack strips it) beside what the page downloads.
desktop_package() {
  if [ ! -f build/web/index.html ]; then
    echo "no build/web: skipped (make web)"
    return 0
  fi
  local staged installed binary sounds web_data
  staged=$(mktemp -d)
  cmake --install "$build" --prefix "$staged/usr" --strip >/dev/null
  installed=$(du -sb "$staged" | cut -f1)
  binary=$(find "$staged" -type f -name hexlume -printf '%s\n' | head -n 1)
  sounds=$(du -sbL "$staged/usr/share/hexlume/aSnd" | cut -f1)
  rm -rf "$staged"
  web_data=$(du -sb build/web | cut -f1)
  awk -v i="$installed" -v b="$binary" -v s="$sounds" -v w="$web_data" 'BEGIN {
    printf "installed: %.2f MB (the stripped game %.2f MB, its sounds %.2f MB); the browser build: %.2f MB\n", i / 1e6, b / 1e6, s / 1e6, w / 1e6
    printf "installed .deb vs the web data (goal <= 1.5): %.3f\n", i / w
  }'
}
measure "the desktop package against the browser build's data" desktop_package

# Every ratio of the run together, as its benchmark printed it: those that end with the ratio
# in one column, then those that carry several (the game service's, the window's memory).
section "the figures against their goals"
grep -a -E 'goal.*: *[0-9.]+x?$' "$log" | awk '{
  cut = match($0, /: *[0-9.]+x?$/)
  value = substr($0, cut + 1)
  gsub(/ /, "", value)
  printf "%-120s %s\n", substr($0, 1, cut), value
}' || echo "no figure against a goal was printed"
grep -a -E 'goal' "$log" | grep -a -v -E 'goal.*: *[0-9.]+x?$' | grep -a -v '^== ' || true
grep -a -E 'vs an empty SDL2 window: ' "$log" || true
printf 'the whole run: %d s\n' $((SECONDS - started))
if [ "${#failed[@]}" -gt 0 ]; then
  printf 'did not finish: %s\n' "${failed[@]}"
  exit 1
fi
