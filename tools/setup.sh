#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the game, the servers and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-14 libclang-rt-14-dev
  libboost-dev libboost-system-dev libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev
  libssl-dev libsqlite3-dev libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev libmpg123-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  espeak-ng libespeak-ng-dev libmp3lame-dev
  postgresql libpq-dev libssl-dev
  libcairo2-dev fonts-dejavu-core xvfb xauth xdotool x11-utils libgl1-mesa-dri python3
  python3-prometheus-client dpkg-dev fakeroot
  libhiredis-dev redis-server haproxy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
