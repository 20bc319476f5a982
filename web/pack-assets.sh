#!/usr/bin/env bash
# pack-assets.sh ASSETS OUT WEBSOUND: the folder the browser build downloads. The page plays as
# a phone or a tablet, so it needs the one sound family those play ("snd/"), as Ogg Vorbis
# (pack-sounds.sh). Files already up to date are left alone.
set -euo pipefail
assets=$1 out=$2 websound=$3
copy_newer() {  # copy_newer FROM_DIR TO_DIR
  mkdir -p "$2"
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    local t
    t="$2/$(basename "$f")"
    [ "$t" -nt "$f" ] || cp "$f" "$t"
  done
}
copy_newer "$assets/img" "$out/img"
copy_newer "$assets/spr" "$out/spr"
copy_newer "$assets/fonts" "$out/fonts"
bash "$(dirname "$0")/pack-sounds.sh" "$assets" "$out/snd" "$websound"
