#!/usr/bin/env bash
# Sets up, builds and runs every test suite. This is what CI runs.
#
# 1. The release build (RelWithDebInfo, build/) and its whole suite, the CI-sized soak included.
# 2. The same suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), stopping
#    at the first fault; only leaks inside fontconfig, pango and librsvg are suppressed
#    (tests/sanitizers/lsan.supp). Benchmarks are not built there, and the soak runs shorter
#    (SKYHOP_SOAK_SECONDS below): the sanitizer build is what costs the time on a small machine.
# 3. Short fuzzing runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
# Every test once more in one process, in a random order, so a test that leans on another shows.
build/tests/skyhop_tests --gtest_shuffle --gtest_brief=1

# -O0 with line tables only: about 35 % less compile time than -O1 (the build is what costs the
# time on a 2-core machine), and the reports still name file and line. NDEBUG as shipped.
cmake -S . -B build-asan -G Ninja -DSKYHOP_SANITIZE=ON -DSKYHOP_BENCH=OFF -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O0 -g1 -DNDEBUG" >/dev/null
cmake --build build-asan -j"$jobs" --target skyhop skyhop_tests
(cd build-asan && SKYHOP_SOAK_SECONDS="${SKYHOP_ASAN_SOAK_SECONDS:-20}" \
  ctest --output-on-failure -j"$jobs" --timeout 900)

# A short fuzzing run of every reader of outside or authored data (about 75 s in all).
bash scripts/fuzz.sh
