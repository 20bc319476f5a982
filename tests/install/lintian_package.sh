#!/usr/bin/env bash
# The .deb that `make package` makes, built into a scratch folder and checked by lintian as a
# distribution would check it: no error and no warning. Exit 77 (skipped) without lintian.
# usage: lintian_package.sh BUILD_DIR
set -euo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (apt-get install lintian): the package check is skipped"
  exit 77
fi
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hexlume-lintian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >/dev/null
deb=$(ls "$scratch"/hexlume_*.deb)
# Root may run lintian (CI does); --fail-on makes a warning fail as an error does.
report=$(lintian --allow-root --fail-on error,warning --display-level '>=warning' "$deb" 2>&1) || {
  echo "$report"
  echo "FAIL: lintian finds errors or warnings in $(basename "$deb")" >&2
  exit 1
}
[ -z "$report" ] || echo "$report"
echo "$(basename "$deb"): lintian finds no error and no warning"
