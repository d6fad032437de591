#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing skyhop needs; with
# --build-only, only what building the game and its package needs (scripts/package.sh).
# Idempotent and quiet when everything is already present.
set -euo pipefail

# Building the game, its icons and manual page, and its Debian package.
BUILD_PACKAGES=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libbox2d-dev libglm-dev nlohmann-json3-dev
  libcurl4-openssl-dev libsqlite3-dev librsvg2-dev libcairo2-dev zlib1g-dev
  libegl-dev libgles-dev
  librsvg2-bin dpkg-dev file
)
# Playing it from the build folder, and the tests, benchmarks, fuzzing and window tests.
OTHER_PACKAGES=(
  fonts-noto-cjk fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev
  libegl-mesa0 libgl1-mesa-dri
  clang libclang-rt-14-dev
  xvfb xauth openbox libx11-dev
  desktop-file-utils appstream
)
PACKAGES=("${BUILD_PACKAGES[@]}")
[ "${1:-}" = "--build-only" ] || PACKAGES+=("${OTHER_PACKAGES[@]}")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
