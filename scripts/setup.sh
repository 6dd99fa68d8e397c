#!/usr/bin/env bash
# Installs what the build needs on Debian 12, only when something is missing, then configures
# the given CMake preset. Safe to run again and again.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake pkg-config g++ make
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core
  libbullet-dev libbotan-2-dev libsqlite3-dev nlohmann-json3-dev
  libzip-dev zipcmp zipmerge ziptool libpugixml-dev libboost-dev
  libegl-dev libgles-dev libgl-dev libgl1-mesa-dri xvfb
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev python3
  python3-cairo python3-numpy)  # tools/spritegen (redrawing the committed sprite atlas)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

preset="${1:-release}"
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
