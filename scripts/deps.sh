#!/usr/bin/env bash
# Installs the Debian packages that are missing: `deps.sh play` what building and playing the
# game need, `deps.sh` (or `deps.sh test`) that and what the tests and benchmarks need too.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libopenal-dev libsndfile1-dev libcairo2-dev
      webp  # the browser build's images
      fonts-league-spartan flite  # flite speaks the power-up words at build time
      libcurl4-openssl-dev  # the game service's client
      libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)  # hexlume-server
if [ "${1:-test}" != play ]; then
  pkgs+=(git libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth evilwm
         lintian appstream desktop-file-utils  # the package's checks
         python3 clang libclang-rt-14-dev  # the reliability suite: its tools, and libFuzzer
         python3-pil  # the screen check reads its pictures
         python3-brotli  # serve.py --brotli, as the browser benchmark serves the page
         postgresql  # the server's tests on PostgreSQL (a private cluster, never the system one)
         nginx openssl)  # the check of the proxy configuration (no service started, no port opened)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
