#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, FreeType, SDL2_ttf, SDL2_image with its
# WebP loader, libwebp, Ogg Vorbis) from Debian's own source packages with
# Emscripten. Emscripten's ports would download their sources, which a machine with only a
# package mirror cannot do. The result is cached outside the checkout, keyed by the versions of
# Emscripten and of every source package, so a second run costs nothing.
#
# Progress goes to stderr; the last line on stdout is the install prefix to build against.
set -euo pipefail

# Bump when the way a library is configured changes, so that old caches are not reused.
recipe=5
cache_root="${HEXLUME_WEB_DEPS_CACHE:-$HOME/.cache/hexlume/web-deps}"
jobs="${JOBS:-4}"
sources=(libsdl2 freetype libsdl2-ttf libsdl2-image libwebp libogg libvorbis)

say() { echo "web-deps: $*" >&2; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Debian's emcc runs its JavaScript parts on node and needs Debian's node modules even when the
# machine's node comes from elsewhere.
export NODE_PATH=/usr/share/nodejs

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

# apt-get source needs a deb-src entry for the release this machine already installs from. It is
# copied from the binary entries of that release, so the mirror and its signing key stay the
# same.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then return 0; fi
  local codename entries=""
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { say "cannot tell this system's release from /etc/os-release"; exit 1; }
  if [ -f /etc/apt/sources.list ]; then
    entries+=$(grep -E "^deb[[:space:]].*[[:space:]]${codename}(-updates)?[[:space:]]" \
               /etc/apt/sources.list | sed 's/^deb/deb-src/' || true)
  fi
  local deb822=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    deb822+=$(awk -v r="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb/ && $0 ~ ("Suites:[^\n]*[ ]" r "([ \n]|$)") {
        sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
  done
  [ -n "$entries$deb822" ] || { say "no apt source for release $codename to copy"; exit 1; }
  say "adding deb-src entries for $codename"
  [ -z "$entries" ] || echo "$entries" | $sudo tee /etc/apt/sources.list.d/hexlume-deb-src.list >/dev/null
  [ -z "$deb822" ] || echo "$deb822" | $sudo tee /etc/apt/sources.list.d/hexlume-deb-src.sources >/dev/null
  $sudo apt-get update -qq >&2
}

source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

install_missing emscripten dpkg-dev cmake make
ensure_deb_src

emcc_version=$(emcc -dumpversion 2>/dev/null || true)
[ -n "$emcc_version" ] || { say "emcc does not run (is the emscripten package installed?)"; exit 1; }
key="r${recipe}-emcc${emcc_version}"
declare -A version
for s in "${sources[@]}"; do
  version[$s]=$(source_version "$s")
  [ -n "${version[$s]}" ] || { say "no source package $s"; exit 1; }
  key+="-${s}_${version[$s]}"
done
key=${key//[^A-Za-z0-9._+-]/_}
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

say "building into $prefix (a cold build takes several minutes)"
# The libraries' CMake and pkg-config files name the prefix they were installed to, so build
# straight into it; only the stamp written last makes it count. A run that was cut short goes
# on from the first library it had not finished.
mkdir -p "$prefix"
work=$(mktemp -d "$cache_root/.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
staging="$prefix"

fetch() {  # fetch PACKAGE -> prints the unpacked source dir
  mkdir -p "$work/src-$1"
  (cd "$work/src-$1" && apt-get source -qq "$1=${version[$1]}" >"$work/src-$1.log" 2>&1) ||
    { cat "$work/src-$1.log" >&2; say "apt-get source $1 failed"; exit 1; }
  find "$work/src-$1" -maxdepth 1 -mindepth 1 -type d | head -n 1
}

build() {  # build NAME PACKAGE CMAKE_ARGS...
  local name=$1 src
  [ -f "$prefix/.built-$name" ] && return 0
  src=$(fetch "$2")
  shift 2
  say "configuring $name"
  # CMAKE_FIND_ROOT_PATH: find the libraries built here, never Emscripten's own SDL2 config
  # (that one asks for the SDL2 port, which the frozen Debian cache refuses).
  [ "$name" != freetype ] || freetype_modules "$src"
  [ "$name" != vorbis ] || vorbis_decoder_only "$src"
  local flags="-Oz -DNDEBUG"
  [ "$name" != sdl2 ] || flags+=" $sdl2_lean"
  # Every byte of the libraries is downloaded by each player: they are built for size.
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_PREFIX_PATH="$staging" \
    -DCMAKE_FIND_ROOT_PATH="$staging" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; say "configuring $name failed"; exit 1; }
  say "building $name"
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; say "building $name failed"; exit 1; }
  touch "$prefix/.built-$name"
}

# CMake's type-size probe reads the size out of the compiled program, but Emscripten's programs
# are .js files with the data in a .wasm beside them: give the answers of wasm32 instead.
sizes() {  # sizes NAME=BYTES... -> the cache entries check_type_size would have made
  for entry in "$@"; do printf -- '-DHAVE_%s=TRUE -D%s\n' "${entry%%=*}" "$entry"; done
}

# The game's fonts are OpenType with CFF outlines, rendered anti-aliased: FreeType registers the
# CFF driver with the PostScript helpers it needs, the sfnt tables and the smooth renderer, so
# the linker leaves the other drivers out.
freetype_modules() {  # freetype_modules SOURCE_DIR
  cat >"$1/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  # Nor do those fonts come compressed, as Mac resources, with bitmaps, colour layers, SVG glyphs
  # or variations, and each has a Unicode character map: the Adobe glyph list (56 KB), which maps
  # glyph names to characters for fonts without one, is left out.
  local off=""
  for option in FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_MAC_FONTS \
      FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_EMBEDDED_BITMAPS \
      TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_BYTECODE_INTERPRETER \
      TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
    off+="#undef $option\n"
  done
  sed -i "s/^FT_END_HEADER\$/${off}FT_END_HEADER/" "$1/include/freetype/config/ftoption.h"
}

# The page only decodes Vorbis, but libvorbis reaches its encoder (the analysis, the
# psychoacoustic model and its tables, the forward transforms) through the tables of each
# floor, residue and mapping and from the set-up it shares with the decoder. Those hooks are
# emptied so the linker leaves the encoder out; this build of the library cannot encode.
vorbis_decoder_only() {  # vorbis_decoder_only SOURCE_DIR
  local lib=$1/lib edit
  for edit in "mapping0.c:&mapping0_pack,:NULL," "mapping0.c:&mapping0_forward,:NULL," \
      "res0.c:&res0_pack,:NULL," "res0.c:&res1_class,:NULL," "res0.c:&res2_class,:NULL," \
      "res0.c:&res1_forward,:NULL," "res0.c:&res2_forward,:NULL," \
      "floor1.c:&floor1_pack,:NULL," "block.c:if(encp){:if(0){"; do
    IFS=: read -r file from to <<<"$edit"
    grep -qF -- "$from" "$lib/$file" || { say "libvorbis: \"$from\" not in $file"; exit 1; }
    FROM=$from TO=$to perl -pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/g' "$lib/$file"
  done
}

# SDL2's surfaces in the page are 32-bit and 8-bit: its blitters for smaller pixels, 16-bit
# RGB565, run-length colour keys and YUV video stay out.
sdl2_lean="-DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0"

# The page plays its sounds through OpenAL and has no haptics, sensors, battery or locale to
# ask for: those parts of SDL2 stay out.
build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF \
  -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF \
  -DSDL_LOADSO=OFF
build freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2-ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
# The page's images are all WebP (web/pack-assets.sh) and the page writes no screenshots, so no
# other format is built. Only the decoder is linked, and wasm has no threads here.
build webp libwebp -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
  -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
  -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
# IMG_Load tries every format it was built with, so each one left on is linked in.
build sdl2-image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_WEBP=ON -DSDL2IMAGE_PNG=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF
# The web build's sounds travel as Ogg Vorbis, a tenth of their PCM size.
# shellcheck disable=SC2046
build ogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF $(sizes INT16_SIZE=2 UINT16_SIZE=2 \
  INT32_SIZE=4 UINT32_SIZE=4 INT64_SIZE=8 SHORT_SIZE=2 INT_SIZE=4 LONG_SIZE=4 LONG_LONG_SIZE=8)
build vorbis libvorbis

touch "$prefix/.complete"
say "done: $prefix"
echo "$prefix"
