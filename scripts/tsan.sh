#!/usr/bin/env bash
# Runs the tests that use threads (the HTTP worker, the picture decoder, SVG art rasterised on
# workers, sound made on the synthesiser's pool and the clip worker, the promotion widgets fed by
# them, a whole map's start-up) under ThreadSanitizer, in a build of its own (build-tsan/,
# -DSKYHOP_TSAN=ON). Races whose both sides are inside fontconfig, pango, harfbuzz, librsvg/cairo,
# GLib, Mesa or SDL are library noise (tests/sanitizers/tsan.supp); any other report fails the
# run. TSAN_FILTER picks other tests (a gtest filter).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-tsan
filter="${TSAN_FILTER:-HttpClientTest*:PromoNetwork*:PromoWidgets*:RenderTextureCache*:RenderDevice*:AudioBankTest*:AudioSynthTest*:BundleAudioTest*:BundleTest*:PngFile*:DressedMaps*:MenuFlow*:ContentTest*}"
cmake -S . -B "$out" -G Ninja -DSKYHOP_TSAN=ON -DSKYHOP_BENCH=OFF -DCMAKE_BUILD_TYPE=Tsan \
  -DCMAKE_CXX_FLAGS_TSAN="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build "$out" -j"${TSAN_JOBS:-$(nproc)}" --target skyhop_tests
log="$out/tsan.log"
status=0
# Mesa's software rasteriser starts its own threads for every context; one is enough here.
LP_NUM_THREADS="${LP_NUM_THREADS:-1}" \
  TSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/tsan.supp halt_on_error=0 print_suppressions=1 second_deadlock_stack=1 report_signal_unsafe=0 history_size=4${TSAN_OPTIONS:+ $TSAN_OPTIONS}" \
  "$out/tests/skyhop_tests" --gtest_filter="$filter" --gtest_brief=1 >"$log" 2>&1 || status=$?
reports=$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)
suppressed=$(sed -n 's/^ThreadSanitizer: Matched \([0-9]*\) suppressions.*/\1/p' "$log" | awk '{n+=$1} END{print n+0}')
echo "tsan: ${reports} report(s) outside the suppressions; ${suppressed} suppressed as library noise (log: $log)"
if [ "$reports" -gt 0 ] || [ "$status" -ne 0 ]; then
  grep -A30 '^WARNING: ThreadSanitizer' "$log" | head -200 >&2 || true
  exit 1
fi
