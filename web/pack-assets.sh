#!/usr/bin/env bash
# pack-assets.sh ASSETS OUT WEBSOUND: the folders the browser build downloads.
#   OUT/snd   the one sound family a phone or a tablet plays ("snd/"), as Ogg Vorbis
#             (pack-sounds.sh);
#   OUT/base  the fonts and the images that come in one size only;
#   OUT/1x    the images of screens under 1.5 pixels per content unit;
#   OUT/2x    their "@2x" files, for sharper screens.
# A page loads the sounds, base and the one image set its screen uses, never both sets. Every
# image travels as WebP under its own stem ("bg.jpg" as "bg.webp"), where the game finds it
# beside the name it asks for: drawn art losslessly (a third to a half of its PNG), the
# photographic backgrounds at quality 80 (a fifth of their JPEG, no visible change). Files
# already up to date are left alone.
set -euo pipefail
assets=$1 out=$2 websound=$3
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
    local name t
    name=$(basename "$f")
    t="$out/$(set_of "$f")/$2/${name%.*}.webp"
    mkdir -p "$(dirname "$t")"
    [ "$t" -nt "$f" ] && continue
    # -exact keeps the colour under transparent pixels, which filtering blends in at the edges.
    case "$f" in
      *.png) cwebp -quiet -lossless -z 9 -exact "$f" -o "$t.part" ;;
      *.jpg) cwebp -quiet -q 80 -m 6 "$f" -o "$t.part" ;;
      *) echo "pack-assets: $f is neither PNG nor JPEG" >&2; exit 1 ;;
    esac
    mv "$t.part" "$t"
  done
}
# Folders packed by an older build may still hold the images as PNG or JPEG.
find "$out/base" "$out/1x" "$out/2x" \( -name '*.png' -o -name '*.jpg' \) -delete 2>/dev/null || true
pack_images "$assets/img" img
pack_images "$assets/spr" spr
mkdir -p "$out/base/fonts"
for f in "$assets"/fonts/*; do
  [ -f "$f" ] || continue
  t="$out/base/fonts/$(basename "$f")"
  [ "$t" -nt "$f" ] || cp "$f" "$t"
done
bash "$(dirname "$0")/pack-sounds.sh" "$assets" "$out/snd" "$websound"
