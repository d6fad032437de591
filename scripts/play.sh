#!/usr/bin/env bash
# Sets up, builds and starts the game. With no display it runs headless and reports what it did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target skyhop
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "play: no display found, running headless for 10 s of game time"
  exec ./build/skyhop --headless --seconds 10 "$@"
fi
exec ./build/skyhop "$@"
