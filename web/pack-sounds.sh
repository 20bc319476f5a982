#!/usr/bin/env bash
# pack-sounds.sh ASSETS OUT WEBSOUND: every sound of ASSETS/snd/ as Ogg Vorbis in OUT, under its
# own name with .ogg: the browser build downloads them and the desktop package installs them.
# Files already up to date (newer than their source, this script and the encoder) are left alone.
set -euo pipefail
assets=$1 out=$2 websound=$3
mkdir -p "$out"
for f in "$assets"/snd/*; do
  [ -f "$f" ] || continue
  name=$(basename "$f")
  t="$out/${name%.*}.ogg"
  [ "$t" -nt "$f" ] && [ "$t" -nt "$0" ] && [ "$t" -nt "$websound" ] && continue
  # Music is long and carries the most bytes: a little lower quality there.
  quality=0.4 rate=()
  case "$name" in FILE01111.* | atmoloop01.*) quality=0.25 ;; esac
  # The menu loop, part of a phone's first load, at 32 kHz: at this quality the encoder leaves
  # little of it above 16 kHz at 44.1 kHz either, and its coding noise stays within a dB of
  # the 44.1 kHz file's in every band, for a tenth fewer bytes.
  case "$name" in atmoloop01.*) rate=(32000) ;; esac
  "$websound" "$f" "$t.part" "$quality" "${rate[@]}"
  mv "$t.part" "$t"
done
