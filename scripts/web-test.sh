#!/usr/bin/env bash
# Builds the browser version (build-web/) and runs its tests in headless Chromium (tests/web).
set -euo pipefail
cd "$(dirname "$0")/.."
SKYHOP_WEB_SERVE=0 bash scripts/web.sh
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
# One file at a time: each starts its own Chromium, and the machine may have two cores.
for t in ./*.test.mjs; do node --test "$t"; done
