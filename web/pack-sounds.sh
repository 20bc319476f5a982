#!/usr/bin/env bash
# pack-sounds.sh ASSETS OUT WEBSOUND: every sound of ASSETS/snd/ as Ogg Vorbis in OUT, under its
# own name with .ogg: the browser build downloads them and the desktop package installs them.
# Files already up to date are left alone.
set -euo pipefail
assets=$1 out=$2 websound=$3
mkdir -p "$out"
for f in "$assets"/snd/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  t="$out/${name%.*}.ogg"
  [ "$t" -nt "$f" ] && continue
  # Music is long and carries the most bytes: a little lower quality there.
  quality=0.4
  case "$name" in FILE01111.* | atmoloop01.*) quality=0.25 ;; esac
  "$websound" "$f" "$t.part" "$quality"
  mv "$t.part" "$t"
done
