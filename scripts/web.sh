#!/usr/bin/env bash
# Builds the browser version into build-web/ and serves it on loopback with the headers it needs.
#   bash scripts/web.sh [PORT]        (default 8080: http://127.0.0.1:8080/)
# SKYHOP_WEB_SERVE=0 builds only (the tests start their own server).
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
export NODE_PATH=/usr/share/nodejs
deps="$(bash scripts/web-deps.sh)"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYHOP_WEB_DEPS="$deps" >/dev/null
cmake --build build-web -j"${SKYHOP_WEB_JOBS:-$(nproc)}"
[ "${SKYHOP_WEB_SERVE:-1}" = 0 ] && exit 0
exec node web/serve.mjs build-web "$port"
