#!/usr/bin/env bash
# Fuzzes every reader of outside or authored data with clang's libFuzzer, AddressSanitizer and
# UBSan (tests/fuzz): the promotion feeds, scenes and templates, skeletons, touch scripts, and
# pictures (SVG art and downloaded PNG/JPEG through the texture cache). The programs are CMake
# targets of a build with SKYHOP_FUZZ=ON in build-fuzz/. Each starts from the shipped files
# (content/ and tests/fuzz/corpus/) and runs FUZZ_SECONDS seconds (default 15, about 75 s for
# all five); FUZZ_SECONDS=300 runs each for five minutes. FUZZ_TARGETS="scene picture" runs some.
# Prints the executions of each target. Exits non-zero, leaving the input in
# build-fuzz/artifacts/<target>/, when a target finds a crash, a leak or a broken promise.
# Needs clang++ and libclang-rt-14-dev (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-15}"
targets="${FUZZ_TARGETS:-feed scene skeleton touch picture}"
out=build-fuzz
cxx="${FUZZ_CXX:-clang++}"
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found; run scripts/setup.sh" >&2
  exit 1
fi

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DSKYHOP_FUZZ=ON -DSKYHOP_TESTS=OFF -DSKYHOP_BENCH=OFF >/dev/null
cmake --build "$out" --target fuzz -j"${FUZZ_JOBS:-$(nproc)}"

# seed TARGET PREFIX FILE...: copies the files into the target's seed folder, each after the
# bytes PREFIX (printf notation) that pick how the target reads it.
seed() {
  local target="$1" prefix="$2" file
  shift 2
  mkdir -p "$out/seeds/$target"
  for file in "$@"; do
    { printf "$prefix"; cat "$file"; } >"$out/seeds/$target/$(echo "$file" | tr '/' '_')"
  done
}

rm -rf "$out/seeds"
seed feed "" tests/fuzz/corpus/feed/*
# Scenes up to the length limit (the maps are larger) and every template.
seed scene "" $(find content/scenes -name '*.json' -size -64k) content/resources/*.json \
  $(find content/resources/Prefabs content/resources/Lock -name '*.json')
seed skeleton "" $(find content/resources/Animations -name '*.json')
seed touch "" $(find tests/data -name '*.json') tests/fuzz/corpus/touch/*
# First byte odd: SVG art, rasterised at a side the second byte picks; even: an encoded picture.
seed picture '\001\100' $(find content/resources/Textures -name '*.svg')
seed picture '\000' tests/fuzz/corpus/picture/*

status=0
for target in $targets; do
  case "$target" in
    feed|scene|skeleton) program="$out/tests/fuzz/${target}_reader_fuzz" ;;
    touch) program="$out/tests/fuzz/touch_script_fuzz" ;;
    picture) program="$out/tests/fuzz/picture_fuzz" ;;
    *) echo "fuzz: unknown target $target" >&2; exit 2 ;;
  esac
  options=(-max_len=65536)
  asan="${ASAN_OPTIONS:-}"
  case "$target" in
    feed) options=(-max_len=16384 -dict=tests/fuzz/feed.dict) ;;
    touch) options=(-max_len=8192) ;;
    # librsvg and fontconfig keep caches for the process's life, which the leak check at exit
    # would report; leaks of our own code are the other targets' to find.
    picture) options=(-max_len=65536 -detect_leaks=0); asan="detect_leaks=0${asan:+:$asan}" ;;
  esac
  mkdir -p "$out/corpus/$target" "$out/artifacts/$target"
  log="$out/$target.log"
  result=0
  ASAN_OPTIONS="$asan" "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
    -artifact_prefix="$out/artifacts/$target/" -print_final_stats=1 \
    "$out/corpus/$target" "$out/seeds/$target" >"$log" 2>&1 || result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$result" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz: $target failed (status $result); the input is in $out/artifacts/$target/" >&2
    status=$result
  else
    echo "fuzz: $target: ${runs:-?} executions in ${seconds} s, no findings"
  fi
done
exit "$status"
