#!/usr/bin/env bash
# Builds the release with the distribution's hardening flags and makes a Debian package of it in
# build-release/ (skyhop_<version>_<arch>.deb), then checks it with lintian: any error or
# warning fails. Install it with: sudo apt install ./build-release/skyhop_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --build-only
if ! command -v lintian >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "package: installing lintian"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends lintian >/dev/null
fi

# Debian's flags with every hardening feature (PIE, bindnow, fortify, stack protector, relro).
# CMake reads no CPPFLAGS, so they go in with the compiler's flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYHOP_TESTS=OFF -DSKYHOP_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build-release -j"${SKYHOP_JOBS:-$(nproc)}"
rm -f build-release/skyhop_*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb="$(ls -1 build-release/skyhop_*.deb)"
lintian --fail-on error,warning --info "$deb"
echo "$deb"
