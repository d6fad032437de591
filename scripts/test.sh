#!/usr/bin/env bash
# Sets up, builds and runs every test suite. This is what CI runs.
#
# 1. The release build (RelWithDebInfo, build/) and its whole suite, the CI-sized soak included.
# 2. The same suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), stopping
#    at the first fault; only leaks inside fontconfig, pango and librsvg are suppressed
#    (tests/sanitizers/lsan.supp). Benchmarks are not built there, and the soak runs shorter
#    (SKYHOP_SOAK_SECONDS below): the sanitizer build is what costs the time on a small machine.
# 3. The tests that use threads under ThreadSanitizer (build-tsan/, scripts/tsan.sh).
# 4. Short fuzzing runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
# Every test once more in one process, in a random order, so a test that leans on another shows.
build/tests/skyhop_tests --gtest_shuffle --gtest_brief=1

# -O1 with line tables only: the reports still name file and line, and the suite runs about as
# fast as the release one (at -O0 it is several times slower, which costs more than the build
# saves). NDEBUG as shipped, so this is the same program. No benchmarks here.
cmake -S . -B build-asan -G Ninja -DSKYHOP_SANITIZE=ON -DSKYHOP_BENCH=OFF -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && SKYHOP_SOAK_SECONDS="${SKYHOP_ASAN_SOAK_SECONDS:-20}" \
  ctest --output-on-failure -j"$jobs" --timeout 900)

# The threaded tests under ThreadSanitizer; library noise is suppressed (tests/sanitizers/tsan.supp).
TSAN_JOBS="$jobs" bash scripts/tsan.sh

# A short fuzzing run of every reader of outside or authored data (about 75 s in all).
bash scripts/fuzz.sh

# The browser build in headless Chromium (tests/web). Its libraries are built once into a cache
# outside the tree (scripts/web-deps.sh, about 4 minutes the first time).
bash scripts/web-test.sh
