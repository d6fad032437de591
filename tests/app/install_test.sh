#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix, and plays the installed game
# headless from an unrelated folder with no content path in the environment. Also moves a copy
# of the build's executable with its content link. Checks the desktop entry and the metainfo.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
unset SKYHOP_CONTENT
cd "$work"
for f in bin/skyhop share/skyhop/build.json share/applications/com.example.skyhop.desktop \
         share/metainfo/com.example.skyhop.metainfo.xml share/icons/hicolor/scalable/apps/com.example.skyhop.svg \
         share/icons/hicolor/64x64/apps/com.example.skyhop.png share/icons/hicolor/256x256/apps/com.example.skyhop.png; do
  [ -e "moved/$f" ] || { echo "not installed: $f"; exit 1; }
done
run() {
  local out
  out="$("$@" --headless --seconds 3 --data-dir "$work/data" --offline 2>&1)" || { echo "$out"; echo "failed: $*"; exit 1; }
  grep -q "ran 3" <<<"$out" || { echo "$out"; echo "no headless summary from $*"; exit 1; }
}
run "$work/moved/bin/skyhop"
"$work/moved/bin/skyhop" --version | grep -q "^skyhop [0-9]"
# A build folder moved elsewhere keeps finding its content through its link.
mkdir "$work/build-copy"
cp "$build/skyhop" "$work/build-copy/"
cp -P "$build/content" "$work/build-copy/content"
run "$work/build-copy/skyhop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/moved/share/applications/com.example.skyhop.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$work/moved/share/metainfo/com.example.skyhop.metainfo.xml" >/dev/null
fi
echo "install test passed"
