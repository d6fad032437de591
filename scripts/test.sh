#!/usr/bin/env bash
# Sets up, builds and runs every test suite. This is what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# A short fuzzing run of every reader of outside or authored data (about 75 s in all).
bash scripts/fuzz.sh
