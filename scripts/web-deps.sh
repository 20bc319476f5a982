#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, FreeType, SDL2_ttf, SDL2_image with its
# stb loaders, libsndfile with Ogg Vorbis) from Debian's own source packages with Emscripten. Emscripten's ports would download their sources, which a machine with only a
# package mirror cannot do. The result is cached outside the checkout, keyed by the versions of
# Emscripten and of every source package, so a second run costs nothing.
#
# Progress goes to stderr; the last line on stdout is the install prefix to build against.
set -euo pipefail

# Bump when the way a library is configured changes, so that old caches are not reused.
recipe=1
cache_root="${HEXLUME_WEB_DEPS_CACHE:-$HOME/.cache/hexlume/web-deps}"
jobs="${JOBS:-4}"
sources=(libsdl2 freetype libsdl2-ttf libsdl2-image libogg libvorbis flac opus libsndfile)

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
  # Opus 1.3.1's release tarball leaves out the CMake file that only picks a default build type
  # (Debian builds it with autotools); the build type is always given here.
  if [ "$name" = opus ] && [ ! -f "$src/opus_buildtype.cmake" ]; then
    echo "# left out of the release tarball; the build type is given on the command line" \
      >"$src/opus_buildtype.cmake"
  fi
  say "configuring $name"
  # CMAKE_FIND_ROOT_PATH: find the libraries built here, never Emscripten's own SDL2 config
  # (that one asks for the SDL2 port, which the frozen Debian cache refuses).
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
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

build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2-ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
build sdl2-image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
# The web build's sounds travel as Ogg Vorbis, a tenth of their PCM size. libsndfile takes the
# Xiph codecs only all together, so FLAC and Opus come along though nothing plays them.
# shellcheck disable=SC2046
build ogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF $(sizes INT16_SIZE=2 UINT16_SIZE=2 \
  INT32_SIZE=4 UINT32_SIZE=4 INT64_SIZE=8 SHORT_SIZE=2 INT_SIZE=4 LONG_SIZE=4 LONG_LONG_SIZE=8)
build vorbis libvorbis
build flac flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF \
  -DWITH_FORTIFY_SOURCE=OFF -DWITH_OGG=ON
# Emscripten calls its target x86; there are no SSE or AVX units to probe for.
build opus opus -DOPUS_STACK_PROTECTOR=OFF -DOPUS_BUILD_PROGRAMS=OFF \
  -DOPUS_BUILD_TESTING=OFF -DOPUS_X86_MAY_HAVE_SSE=OFF -DOPUS_X86_MAY_HAVE_SSE2=OFF \
  -DOPUS_X86_MAY_HAVE_SSE4_1=OFF -DOPUS_X86_MAY_HAVE_AVX=OFF -DOPUS_X86_PRESUME_SSE=OFF \
  -DOPUS_X86_PRESUME_SSE2=OFF -DOPUS_X86_PRESUME_SSE4_1=OFF -DOPUS_X86_PRESUME_AVX=OFF
# shellcheck disable=SC2046
build sndfile libsndfile -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF $(sizes SIZEOF_INT64_T=8 \
  SIZEOF_LONG=4 SIZEOF_LONG_LONG=8 SIZEOF_SSIZE_T=4 SIZEOF_WCHAR_T=4 SIZEOF_VOIDP=4 SIZEOF_OFF_T=8) \
  -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
  -DBUILD_REGTEST=OFF -DINSTALL_MANPAGES=OFF -DENABLE_PACKAGE_CONFIG=ON

touch "$prefix/.complete"
say "done: $prefix"
echo "$prefix"
