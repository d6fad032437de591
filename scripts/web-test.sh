#!/usr/bin/env bash
# Builds the browser version (build-web/) and runs its tests in headless Chromium (tests/web).
set -euo pipefail
cd "$(dirname "$0")/.."
SKYHOP_WEB_SERVE=0 bash scripts/web.sh
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node --test --test-concurrency=1 ./*.test.mjs
