#!/usr/bin/env bash
# pack-assets.sh ASSETS OUT WEBSOUND WEBIMAGE: the folders the browser build downloads.
#   OUT/snd   the one sound family a phone or a tablet plays ("snd/"), as Ogg Vorbis
#             (pack-sounds.sh);
#   OUT/base  the fonts and the images that come in one size only;
#   OUT/1x    the images of screens under 1.5 pixels per content unit;
#   OUT/2x    their "@2x" files, for sharper screens.
# A page loads the sounds, base and the one image set its screen uses, never both sets. Every
# PNG goes through WEBIMAGE. Files already up to date are left alone.
set -euo pipefail
assets=$1 out=$2 websound=$3 webimage=$4
# The set an image belongs to: "2x" for an "@2x" file, "1x" for one that has an "@2x" twin,
# "base" for the rest.
set_of() {  # set_of FILE
  local f=$1 stem ext
  stem=${f%.*} ext=${f##*.}
  case "$stem" in *@2x) echo 2x; return ;; esac
  if [ -f "$stem@2x.$ext" ]; then echo 1x; else echo base; fi
}
pack_images() {  # pack_images FROM_DIR FOLDER_NAME
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    local t
    t="$out/$(set_of "$f")/$2/$(basename "$f")"
    mkdir -p "$(dirname "$t")"
    [ "$t" -nt "$f" ] && continue
    case "$f" in
      *.png) "$webimage" "$f" "$t.part" && mv "$t.part" "$t" ;;
      *) cp "$f" "$t" ;;
    esac
  done
}
pack_images "$assets/img" img
pack_images "$assets/spr" spr
mkdir -p "$out/base/fonts"
for f in "$assets"/fonts/*; do
  [ -f "$f" ] || continue
  t="$out/base/fonts/$(basename "$f")"
  [ "$t" -nt "$f" ] || cp "$f" "$t"
done
bash "$(dirname "$0")/pack-sounds.sh" "$assets" "$out/snd" "$websound"
