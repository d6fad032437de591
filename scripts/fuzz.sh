#!/usr/bin/env bash
# Fuzzes every reader of outside or authored data with clang's libFuzzer, AddressSanitizer and
# UBSan (tests/fuzz): the promotion feeds, scenes and templates (merged into the shipped ones),
# skeletons, touch scripts, pictures (SVG art and downloaded PNG/JPEG through the texture cache),
# asset bundles, build.json, the download cache's own files and the save file. The programs are CMake
# targets of a build with SKYHOP_FUZZ=ON in build-fuzz/. Each starts from the shipped files
# (content/ and tests/fuzz/corpus/) and runs FUZZ_SECONDS seconds (default 8, about 72 s for
# all nine); FUZZ_SECONDS=300 runs each for five minutes. FUZZ_TARGETS="scene picture" runs some.
# Prints the executions of each target. Exits non-zero, leaving the input in
# build-fuzz/artifacts/<target>/, when a target finds a crash, a leak or a broken promise.
# Needs clang++ and libclang-rt-14-dev (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-8}"
targets="${FUZZ_TARGETS:-feed scene skeleton touch picture bundle build cache save}"
out=build-fuzz
cxx="${FUZZ_CXX:-clang++}"
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found; run scripts/setup.sh" >&2
  exit 1
fi

# -O1 with line tables: quick enough to run, and much quicker to build than -O2 -g on a small
# machine; crash reports still name file and line.
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS_FUZZ="-O1 -g1" \
  -DCMAKE_CXX_COMPILER="$cxx" -DSKYHOP_FUZZ=ON -DSKYHOP_TESTS=OFF -DSKYHOP_BENCH=OFF >/dev/null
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
# Bundles as the game packs them: templates, a scene and sound recipes, each wrapped whole.
mkdir -p "$out/seeds/bundle"
bundle() {
  local name="$1" kind="$2" file="$3"
  printf '{"format":"skyhop-bundle","assets":{"%s":{"kind":"%s","data":' "$name" "$kind"
  cat "$file"
  printf '}}}'
}
for f in content/resources/Lock/NumLockView.json content/resources/Prefabs/Privacy/*.json; do
  bundle "Prefabs/$(basename "$f" .json)" template "$f" >"$out/seeds/bundle/t_$(basename "$f")"
done
bundle logo scene content/scenes/logo.json >"$out/seeds/bundle/s_logo.json"
for f in $(ls content/resources/Audios/*.json | head -8); do
  bundle "$(basename "$f" .json)" audio "$f" >"$out/seeds/bundle/a_$(basename "$f")"
done
seed build "" content/build.json
# A cache entry as the cache writes it, for the URL the target looks up.
mkdir -p "$out/seeds/cache"
url="http://127.0.0.1/fuzz/entry.bundle"
printf 'skyhop-cache 1 1 %d 5\n%shello' "${#url}" "$url" >"$out/seeds/cache/entry"
# Save-file values (even first byte): the keys the game keeps, some at the ends of their range.
mkdir -p "$out/seeds/save"
printf '\000CenterRateInterval\0002147483647\000FirstRun\0001\000lantern\000-1' >"$out/seeds/save/values"
printf '\001SQLite format 3\000' >"$out/seeds/save/header"

status=0
for target in $targets; do
  case "$target" in
    feed|scene|skeleton) program="$out/tests/fuzz/${target}_reader_fuzz" ;;
    touch) program="$out/tests/fuzz/touch_script_fuzz" ;;
    picture) program="$out/tests/fuzz/picture_fuzz" ;;
    bundle) program="$out/tests/fuzz/bundle_reader_fuzz" ;;
    build) program="$out/tests/fuzz/build_settings_fuzz" ;;
    cache) program="$out/tests/fuzz/cache_entry_fuzz" ;;
    save) program="$out/tests/fuzz/save_file_fuzz" ;;
    *) echo "fuzz: unknown target $target" >&2; exit 2 ;;
  esac
  options=(-max_len=65536)
  case "$target" in
    feed) options=(-max_len=16384 -dict=tests/fuzz/feed.dict) ;;
    touch) options=(-max_len=8192) ;;
  esac
  mkdir -p "$out/corpus/$target" "$out/artifacts/$target"
  log="$out/$target.log"
  result=0
  # What fontconfig, pango and librsvg keep for the process's life is no leak of ours.
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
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
