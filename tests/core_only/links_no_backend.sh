#!/usr/bin/env bash
# links_no_backend.sh PROGRAM [--expect-backend]: the shared libraries PROGRAM loads hold no SDL
# and no OpenAL (with --expect-backend: they do, which shows that the check sees them).
set -euo pipefail
libraries=$(ldd "$1")
# ldd that lists nothing would let every program pass: the C library is always there.
grep -q 'libc\.so' <<<"$libraries" || { echo "ldd listed no C library for $1"; exit 1; }
found=$(grep -E 'libSDL2|libopenal' <<<"$libraries" || true)
if [[ ${2:-} == --expect-backend ]]; then
  [[ -n $found ]] || { echo "$1 loads neither SDL nor OpenAL, though it should"; exit 1; }
else
  [[ -z $found ]] || { echo "$1 loads a backend library:"; echo "$found"; exit 1; }
fi
