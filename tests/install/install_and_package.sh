#!/usr/bin/env bash
# cmake --install into a scratch prefix (DESTDIR) and CPack's .deb unpacked into another: each
# lays out the desktop's files, and each installed binary starts headless from another folder
# and finds its assets beside its own bin/.
# usage: install_and_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hexlume-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

check_layout() {  # ROOT: the files the desktop looks for
  local root=$1
  for f in usr/games/hexlume usr/share/hexlume/spr/sprites.png usr/share/hexlume/spr/sprites@2x.png \
           usr/share/hexlume/icons/hexlume-128.png usr/share/hexlume/aSnd/touchcube02a.ogg \
           usr/share/hexlume/snd/touchcube02a.ogg usr/share/hexlume/aSnd/FILE01111.ogg \
           usr/share/applications/com.korvani.Hexlume.desktop usr/share/metainfo/com.korvani.Hexlume.metainfo.xml \
           usr/share/man/man6/hexlume.6.gz usr/share/icons/hicolor/16x16/apps/hexlume.png \
           usr/share/icons/hicolor/256x256/apps/hexlume.png usr/share/doc/hexlume/copyright \
           usr/share/doc/hexlume/changelog.gz; do
    [ -e "$root/$f" ] || fail "$f is not installed under $root"
  done
  [ ! -e "$root/usr/share/hexlume/contact-sheet.png" ] || fail "the contact sheet is a build aid, not an asset"
  [ ! -e "$root/usr/share/hexlume/fonts" ] || fail "the fonts are fonts-league-spartan's, not a copy of ours"
  # Every sound once, as Ogg Vorbis: the names the game asks for on Apple devices link to them.
  local copies uncompressed
  copies=$(find "$root/usr/share/hexlume/snd" -type f | wc -l)
  [ "$copies" -eq 0 ] || fail "snd/ holds $copies files of its own instead of links to aSnd/"
  [ "$(readlink "$root/usr/share/hexlume/snd/touchcube02a.ogg")" = ../aSnd/touchcube02a.ogg ] ||
    fail "snd/touchcube02a.ogg is not a link to ../aSnd/touchcube02a.ogg"
  uncompressed=$(find "$root/usr/share/hexlume" -name '*.wav' -o -name '*.caf' -o -name '*.mp3')
  [ -z "$uncompressed" ] || fail "sounds installed besides their Ogg files: $uncompressed"
  # Encoded, they still keep the levels, loop seams and combo peaks the generated ones keep.
  if [ -x "$build/soundmeter" ]; then
    "$build/soundmeter" "$root/usr/share/hexlume" --check >"$scratch/levels.txt" ||
      fail "the installed sounds leave their limits: $(tail -n 5 "$scratch/levels.txt")"
  fi
  grep -qx 'Categories=Game;ArcadeGame;' "$root/usr/share/applications/com.korvani.Hexlume.desktop" ||
    fail "the .desktop entry lacks Categories=Game;ArcadeGame;"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/com.korvani.Hexlume.desktop"
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.korvani.Hexlume.metainfo.xml" >/dev/null ||
      fail "the AppStream metainfo does not validate"
  fi
  if command -v man >/dev/null; then
    local page
    page=$(MANWIDTH=80 man -l "$root/usr/share/man/man6/hexlume.6.gz" 2>&1)
    for named in 'colour-reaction game' game19.dat colorKey16 desktop.cfg XDG_CONFIG_HOME '8 9 0 - ='; do
      grep -qF -- "$named" <<<"$page" || fail "the man page does not name $named"
    done
  fi
}

check_runs() {  # ROOT: the installed game plays a script from an unrelated folder
  local root=$1 game="$1/usr/games/hexlume"
  "$game" --version | grep -q '^hexlume [0-9]' || fail "--version"
  local out
  out=$(cd / && printf 'wait 4000\nscreenshot %s/shot.png\n' "$scratch" |
        SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null "$game" --headless --documents "$scratch/docs" --script - 2>&1) ||
    fail "the installed game did not run: $out"
  if grep -E 'WARNING|ERROR|stays silent' <<<"$out"; then fail "the installed game missed something"; fi
  [ -s "$scratch/shot.png" ] || fail "no screenshot"
  # The assets come from the prefix, not from the build tree: one taken away is missed.
  mv "$root/usr/share/hexlume/img/bg.jpg" "$scratch/bg.jpg"
  out=$(cd / && printf 'wait 100\n' | SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null "$game" --headless --script - 2>&1)
  mv "$scratch/bg.jpg" "$root/usr/share/hexlume/img/bg.jpg"
  grep -q 'img/bg.jpg' <<<"$out" || fail "the installed game read its assets from somewhere else"
}

DESTDIR="$scratch/install" cmake --install "$build" --prefix /usr >/dev/null
check_layout "$scratch/install"
check_runs "$scratch/install"
echo "cmake --install: laid out and runs"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=$(ls "$scratch"/package/hexlume_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libsndfile1; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
dpkg-deb -x "$deb" "$scratch/deb"
check_layout "$scratch/deb"
check_runs "$scratch/deb"
echo "$(basename "$deb"): depends on $depends; laid out and runs"
