#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix, and plays the installed game
# headless from an unrelated folder with no content path in the environment. Also moves a copy
# of the build's executable with its content link. Checks the desktop entry, the metainfo and the
# manual page.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
unset SKYHOP_CONTENT
cd "$work"
for f in games/skyhop share/skyhop/build.json share/man/man6/skyhop.6.gz \
         share/doc/skyhop/copyright share/doc/skyhop/changelog.gz share/applications/com.example.skyhop.desktop \
         share/metainfo/com.example.skyhop.metainfo.xml share/icons/hicolor/scalable/apps/com.example.skyhop.svg \
         share/icons/hicolor/64x64/apps/com.example.skyhop.png share/icons/hicolor/256x256/apps/com.example.skyhop.png; do
  [ -e "moved/$f" ] || { echo "not installed: $f"; exit 1; }
done
run() {
  local out
  out="$("$@" --headless --seconds 3 --data-dir "$work/data" --offline 2>&1)" || { echo "$out"; echo "failed: $*"; exit 1; }
  grep -q "ran 3" <<<"$out" || { echo "$out"; echo "no headless summary from $*"; exit 1; }
}
run "$work/moved/games/skyhop"
"$work/moved/games/skyhop" --version | grep -q "^skyhop [0-9]"
# A build folder moved elsewhere keeps finding its content through its link.
mkdir "$work/build-copy"
cp "$build/skyhop" "$work/build-copy/"
cp -P "$build/content" "$work/build-copy/content"
run "$work/build-copy/skyhop"
# The manual page lists every option --help does, and man reads it without a complaint.
page="$(zcat "$work/moved/share/man/man6/skyhop.6.gz")"
for option in $("$work/moved/games/skyhop" --help | grep -o '^  --[a-z-]*'); do
  grep -qF -- "\\fB${option//-/\\-}\\fR" <<<"$page" || { echo "manual page lacks $option"; exit 1; }
done
if command -v man >/dev/null; then
  warnings="$(man --warnings -l "$work/moved/share/man/man6/skyhop.6.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "$warnings"; echo "man warns about the manual page"; exit 1; }
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/moved/share/applications/com.example.skyhop.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$work/moved/share/metainfo/com.example.skyhop.metainfo.xml" >/dev/null
fi
echo "install test passed"
