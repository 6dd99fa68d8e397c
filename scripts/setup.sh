#!/usr/bin/env bash
# Installs what the build needs on Debian 12, only when something is missing, then configures
# the given CMake preset. Safe to run again and again.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake pkg-config g++ make
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core
  libbullet-dev libbotan-2-dev libsqlite3-dev nlohmann-json3-dev
  libzip-dev zipcmp zipmerge ziptool libpugixml-dev libboost-dev
  libcurl4-openssl-dev  # the analytics uploader
  libegl-dev libgles-dev libgl-dev libgl1-mesa-dri xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev python3
  python3-cairo python3-numpy)  # tools/spritegen (redrawing the committed sprite atlas)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: ${#missing[@]} Debian packages are missing and installing them needs root:" >&2
      echo "  run this once as root (or install sudo): $0 ${1:-release}" >&2
      echo "  missing: ${missing[*]}" >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  # On a fresh Debian 12 this is some 400 MB of packages, a minute or two to fetch and unpack.
  echo "setup: installing ${#missing[@]} Debian packages (once; up to some 400 MB to download): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

preset="${1:-release}"
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
