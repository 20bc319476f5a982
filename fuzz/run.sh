#!/usr/bin/env bash
# Runs one fuzz target of the fuzz preset for a while on its seeds and dictionary:
#   fuzz/run.sh TARGET SECONDS [JOBS]      (TARGET: record_file, record_reader, palette_file, script,
#                                           share_address, replay_file)
# Seeds: fuzz/corpus/TARGET and fuzz/regressions/TARGET. New inputs it finds go to
# build/fuzz/corpus/TARGET (kept between runs), findings to build/fuzz/findings/, the fuzzer's
# output to build/fuzz/TARGET.log (FUZZ_OUT moves all three elsewhere). Prints one line: the target, its executions and whether it found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1 seconds=$2 jobs=${3:-1}
exe=build/fuzz/fuzz/${target}_fuzzer
if [ ! -x "$exe" ]; then
  echo "fuzz $target: $exe is not built (is it among the fuzz preset's build targets?)"; exit 1
fi
mkdir -p "${FUZZ_OUT:-build/fuzz}"
out=$(realpath "${FUZZ_OUT:-build/fuzz}") root=$PWD
work=$out/corpus/$target findings=$out/findings
mkdir -p "$work" "$findings"
# The targets save their files on every run; a file system in memory spares the disk the flushes.
if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null
log=$out/$target.log
rm -f "$log"
status=0
# Inputs that once found a fault stay in fuzz/regressions/TARGET and are run first every time.
seeds=("$root/fuzz/corpus/$target")
[ -d "fuzz/regressions/$target" ] && seeds+=("$root/fuzz/regressions/$target")
args=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
      -dict="$root/fuzz/dict/$target.dict" -artifact_prefix="$findings/$target-")
if [ "$jobs" -gt 1 ]; then
  # One process per job for the whole time, each logging to fuzz-N.log in the folder it runs in;
  # libFuzzer copies those logs into its own output at the end, where the statistics are added up.
  logs=$out/jobs-$target
  rm -rf "$logs" && mkdir -p "$logs"
  (cd "$logs" && "$root/$exe" "${args[@]}" -jobs="$jobs" -workers="$jobs" "$work" "${seeds[@]}") \
    > "$log" 2>&1 || status=$?
else
  "$exe" "${args[@]}" "$work" "${seeds[@]}" > "$log" 2>&1 || status=$?
fi
execs=$(grep -h "stat::number_of_executed_units" "$log" | awk '{s += $2} END {print s + 0}' || true)
if [ "$status" -ne 0 ] || grep -q -e "FUZZ CHECK FAILED" -e "ERROR: AddressSanitizer" -e "runtime error" "$log"; then
  echo "fuzz $target: $execs execs in ${seconds} s x $jobs: FOUND A FAULT (see $log and $findings)"
  grep -h -m3 -e "FUZZ CHECK FAILED" -e "ERROR:" -e "runtime error" "$log" | sed 's/^/  /'
  exit 1
fi
echo "fuzz $target: $execs execs in ${seconds} s x $jobs: no fault"
