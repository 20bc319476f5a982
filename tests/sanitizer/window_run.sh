#!/usr/bin/env bash
# The window build under the sanitizers: it opens its window on a private X server (Xvfb), plays
# its start for a few seconds, is asked to quit as the desktop asks (SIGTERM), and must end as
# at a suspend and then by that signal (status 143), with nothing reported. Exit 77 (skipped) where the machine has no Xvfb.
#   window_run.sh BUILD/hexlume SUPPRESSIONS
set -uo pipefail
exe=$1 suppressions=$2
command -v Xvfb > /dev/null || { echo "no Xvfb: skipped"; exit 77; }
work=$(mktemp -d)
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
# -displayfd picks a free display number and writes it once the server listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: skipped"; exit 77; }
unset SDL_VIDEODRIVER  # the suite runs on the dummy driver; this test needs X11
export DISPLAY=:$(cat "$work/display") ALSOFT_DRIVERS=null
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
# Mesa unloads its OpenGL driver when the window closes; what the driver still pointed to then
# reads as leaked. Loaded from the start (after the sanitizer runtime, which must come first),
# the driver stays until the process ends and its memory stays reachable.
preload=$(ldd "$exe" | awk '/libasan/ {print $3}')
for driver in /usr/lib/*/dri/swrast_dri.so; do [ -f "$driver" ] && preload="$preload $driver"; done
# The signal is sent once the game has built its first screen (its handlers are in place by
# then), not after a fixed time: under a loaded machine a sanitizer build can take longer than
# any fixed time to start, and a signal that comes before the handlers ends it silently.
LD_PRELOAD="$preload" "$exe" --documents "$work/documents" > "$work/out" 2> "$work/err" &
game=$!
for _ in $(seq 900); do
  grep -q "^Game service:" "$work/out" 2> /dev/null && break
  kill -0 "$game" 2> /dev/null || break
  sleep 0.1
done
sleep 2  # a few frames of the main menu
kill -TERM "$game" 2> /dev/null
for _ in $(seq 300); do kill -0 "$game" 2> /dev/null || break; sleep 0.1; done
kill -KILL "$game" 2> /dev/null
wait "$game"
status=$?
if [ "$status" -ne 143 ] || ! grep -q "SIGTERM, the game ends as at a suspend" "$work/out" ||
   grep -q -e "Sanitizer" -e "runtime error" "$work/err"; then
  echo "the window build exited with status $status:"
  cat "$work/err"
  exit 1
fi
echo "the window build ran and quit cleanly under the sanitizers"
