#!/usr/bin/env bash
# Fuzzes the promotion feed reader (tests/fuzz/FeedReaderFuzz.cpp) with clang's libFuzzer,
# AddressSanitizer and UBSan for FUZZ_SECONDS seconds (default 20). Exits non-zero, leaving the
# crashing input in build-fuzz/, when the fuzzer finds a crash, a leak or a broken promise.
# Needs clang++ and libclang-rt-14-dev (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
out=build-fuzz
cxx="${FUZZ_CXX:-clang++}"
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found; run scripts/setup.sh" >&2
  exit 1
fi

# Only what the reader and the feed choices need: the records, the choices and their helpers.
sources=(
  tests/fuzz/FeedReaderFuzz.cpp
  src/engine/JsonRecordReader.cpp src/engine/Log.cpp src/engine/Random.cpp
  src/promo/AdColor.cpp src/promo/AdItemMessage.cpp src/promo/AdUnitMessage.cpp
  src/promo/AdMessage.cpp src/promo/AiAdMessage.cpp src/promo/AdStoreLink.cpp
  src/promo/AdShuffle.cpp src/promo/AdServer.cpp src/promo/AdFeed.cpp src/promo/AiAdFeed.cpp
)

mkdir -p "$out/corpus" "$out/artifacts"
cp -n tests/fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Isrc "${sources[@]}" -o "$out/feed_reader_fuzz"

echo "fuzz: running the feed reader for ${seconds} s (log in $out/fuzz.log)"
status=0
"$out/feed_reader_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/feed.dict -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
  "$out/corpus" >"$out/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$out/fuzz.log" >&2
  echo "fuzz: failed (status $status); the input is in $out/artifacts/" >&2
  exit "$status"
fi
grep -E "^(Done|stat::)" "$out/fuzz.log" || true
echo "fuzz: no findings"
