#!/usr/bin/env bash
# Runs one fuzz target of the fuzz preset for a while on its seeds and dictionary:
#   fuzz/run.sh TARGET SECONDS [JOBS]      (TARGET: record_file, palette_file, script, share_address)
# New inputs it finds go to build/fuzz/corpus/TARGET (kept between runs), findings to
# build/fuzz/findings/. Prints one line: the target, its executions and whether it found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1 seconds=$2 jobs=${3:-1}
exe=build/fuzz/fuzz/${target}_fuzzer
work=build/fuzz/corpus/$target findings=build/fuzz/findings
mkdir -p "$work" "$findings"
# The targets save their files on every run; a file system in memory spares the disk the flushes.
if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null
log=build/fuzz/$target.log
rm -f "$log" build/fuzz/fuzz-*.log
status=0
args=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
      -dict=fuzz/dict/$target.dict -artifact_prefix="$findings/$target-")
if [ "$jobs" -gt 1 ]; then
  # One process per job, each for the whole time; their statistics are added up below.
  "$exe" "${args[@]}" -jobs="$jobs" -workers="$jobs" "$work" "fuzz/corpus/$target" > "$log" 2>&1 || status=$?
  cat fuzz-*.log >> "$log" 2>/dev/null && rm -f fuzz-*.log
else
  "$exe" "${args[@]}" "$work" "fuzz/corpus/$target" > "$log" 2>&1 || status=$?
fi
execs=$(grep -h "stat::number_of_executed_units" "$log" | awk '{s += $2} END {print s + 0}')
if [ "$status" -ne 0 ] || grep -q -e "FUZZ CHECK FAILED" -e "ERROR: AddressSanitizer" -e "runtime error" "$log"; then
  echo "fuzz $target: $execs execs in ${seconds} s x $jobs: FOUND A FAULT (see $log and $findings)"
  grep -h -m3 -e "FUZZ CHECK FAILED" -e "ERROR:" -e "runtime error" "$log" | sed 's/^/  /'
  exit 1
fi
echo "fuzz $target: $execs execs in ${seconds} s x $jobs: no fault"
