#!/usr/bin/env bash
# Plays a tone through OpenAL Soft's `wave` output driver and checks that the file it wrote
# is not silent: proof that the real mixer reaches a real output, without a sound card.
# Usage: scripts/check-wave-audio.sh [build dir, default build/default]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
cmake --build "$build" --target tests_audio -j8 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$work/out.wav" >"$work/alsoft.conf"
ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave HEXLUME_WAVE_FILE="$work/out.wav" \
  "$build/tests/tests_audio" --gtest_also_run_disabled_tests --gtest_filter='AudioWaveDriver.*'
