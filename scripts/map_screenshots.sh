#!/usr/bin/env bash
# Writes three small pictures of every map into docs/screenshots/: at take-off, in mid-flight (the
# map's two-minute touch script) and after a landing near the start, where the first water lies
# (tests/data/flight/landing_near_start.json), once the view has slid to the friend. The game draws at
# the scripts' 1280x720; the pictures are kept at half that size. Needs a built game.
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
for n in 1 2 3 4 5 6; do
  map=e_0$n
  ./build/skyhop --headless --scene "$map" --plane playerplane_a \
    --input "tests/data/maps/${map}_flight.json" --seconds 41 \
    --screenshot "3.2:$tmp/${map}_takeoff.png" --screenshot "40:$tmp/${map}_flight.png" >/dev/null &
  ./build/skyhop --headless --scene "$map" --plane playerplane_a \
    --input tests/data/flight/landing_near_start.json --seconds 27 \
    --screenshot "26:$tmp/${map}_landing.png" >/dev/null &
done
wait
for png in "$tmp"/*.png; do
  {
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="640" height="360">'
    printf '<image width="640" height="360" href="data:image/png;base64,'
    base64 -w0 "$png"
    printf '"/></svg>'
  } >"$tmp/half.svg"
  rsvg-convert "$tmp/half.svg" -o "$out/$(basename "$png")"
done
ls -l "$out"
