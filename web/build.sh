#!/usr/bin/env bash
# Builds the static site build/web/ (page, hexlume.js + .wasm, packed assets, manifest, service
# worker) with Emscripten. The native build must have packed the assets first (`make web`).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PRESET:-default}
jobs=${JOBS:-4}
native="$PWD/build/$preset"
prefix=$(bash scripts/web-deps.sh | tail -n 1)
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S web -B build/web-build -DHEXLUME_WEB_DEPS="$prefix" \
  -DHEXLUME_WEB_ASSETS="$native/web-assets" -DHEXLUME_APP_ICONS="$native/assets/icons" \
  -DHEXLUME_WEB_OUT="$PWD/build/web" >build/web-build.log 2>&1 ||
  { tail -n 30 build/web-build.log; echo "web: configuring the browser build failed"; exit 1; }
cmake --build build/web-build -j "$jobs"
echo "web: build/web is ready ($(du -sh build/web | cut -f1)); \`make web-serve\` serves it"
