#!/usr/bin/env bash
# Builds the release and makes a Debian package of it in build-release/ (skyhop_<version>_<arch>.deb).
# Install it with: sudo apt install ./build-release/skyhop_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYHOP_TESTS=OFF -DSKYHOP_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
(cd build-release && cpack -G DEB)
ls -1 build-release/*.deb
