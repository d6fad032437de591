#!/usr/bin/env bash
# Sets up, builds and runs every test suite. This is what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# Every test once more in one process, in a random order, so a test that leans on another shows.
build/tests/skyhop_tests --gtest_shuffle --gtest_brief=1
# A short fuzzing run of the promotion feed reader, which reads what a server sends.
bash scripts/fuzz.sh
