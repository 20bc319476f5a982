#!/usr/bin/env bash
# The reliability suite: every fuzz target, the kill-during-save test and the monkey on every
# device profile, then one summary of the figures.
#   tools/reliability/suite.sh ci     the short form CI runs (about ten minutes on two cores)
#   tools/reliability/suite.sh soak   the long form (`make soak`; hours)
# The lengths can be set: FUZZ_SECONDS (per target), READER_SECONDS (the record reader alone,
# which tries a hundred inputs in the time the live targets take for one), FUZZ_JOBS (processes
# per target), KILLS, MONKEY_MINUTES (virtual minutes per device profile), SEED.
set -uo pipefail
cd "$(dirname "$0")/../.."
mode=${1:-ci}
case "$mode" in
  ci)   : "${FUZZ_SECONDS:=60}" "${READER_SECONDS:=10}" "${FUZZ_JOBS:=1}" "${KILLS:=100}" "${MONKEY_MINUTES:=25}" ;;
  soak) : "${FUZZ_SECONDS:=3600}" "${READER_SECONDS:=600}" "${FUZZ_JOBS:=$(( $(nproc) > 8 ? 4 : 1 ))}" "${KILLS:=1000}" "${MONKEY_MINUTES:=80}" ;;
  *) echo "usage: $0 ci|soak" >&2; exit 2 ;;
esac
: "${SEED:=$(date +%j)}"
jobs=${JOBS:-$(nproc)}

# The three builds it uses: the game, the game under ASan + UBSan (the monkey plays that one),
# and the fuzz targets built by clang.
for preset in default asan fuzz; do
  make build PRESET=$preset JOBS="$jobs" > "build/reliability-$preset-build.log" 2>&1 || {
    echo "reliability: the $preset build failed (build/reliability-$preset-build.log)"; tail -20 "build/reliability-$preset-build.log"; exit 1; }
done

report=build/reliability-report.txt
: > "$report"
failed=0
step() {  # runs one part, keeps its lines for the summary
  "$@" 2>&1 | tee -a "$report"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed=$((failed + 1))
}
started=$(date +%s)
step bash fuzz/run.sh record_reader "$READER_SECONDS" "$FUZZ_JOBS"
for target in record_file palette_file script share_address replay_file; do
  step bash fuzz/run.sh "$target" "$FUZZ_SECONDS" "$FUZZ_JOBS"
done
step python3 tools/reliability/kill_during_save.py build/default/hexlume --kills "$KILLS" --seed "$SEED"
step python3 tools/reliability/monkey.py build/asan/hexlume --minutes "$MONKEY_MINUTES" --seed "$SEED" \
  --json build/reliability-monkey.json

echo
echo "=== reliability $mode (seed $SEED) in $(( $(date +%s) - started )) s ==="
grep -e "^fuzz " -e "^kill during save" -e "^monkey:" "$report"
sed -n '/time per scene:/,/time per place/p' "$report" | sed '1d;$d'
echo "parts that found a fault: $failed"
[ "$failed" -eq 0 ]
