#!/usr/bin/env bash
# Runs include-what-you-use (Debian's `iwyu`) over the game's and the platform's sources with
# the compile commands of a configured build, and writes what it suggests to a report. It does
# not change any file: its suggestions are applied by hand, because it does not know that the
# browser build compiles the same sources against Emscripten's headers, and it proposes
# forward declarations and private standard headers where a plain include reads better.
#
#   bash tools/iwyu.sh [BUILD_DIR] [REPORT] [PATH_FILTER...]
#
# BUILD_DIR defaults to build/default (configure it first: `cmake --preset default`), REPORT to
# BUILD_DIR/iwyu.txt; PATH_FILTERs (default src/ platform/) choose the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
report=${2:-$build/iwyu.txt}
shift $(( $# > 2 ? 2 : $# ))
filters=("$@")
[ ${#filters[@]} -gt 0 ] || filters=(src/ platform/)

if ! command -v iwyu_tool >/dev/null; then
  echo "iwyu.sh: include-what-you-use is not installed (apt-get install iwyu)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "iwyu.sh: $build/compile_commands.json is missing; configure the build first" >&2
  exit 2
fi

sources=()
for f in "${filters[@]}"; do sources+=("$PWD/$f"); done
# Includes rather than forward declarations: a header names what it uses plainly.
iwyu_tool -p "$build" -j "${JOBS:-8}" "${sources[@]}" -- -Xiwyu --no_fwd_decls -Xiwyu --cxx17ns >"$report" 2>&1 || true
suggested=$(grep -c "should add these lines:" "$report" || true)
echo "iwyu.sh: $report written; $suggested files with suggestions (files with none are listed as correct)"
