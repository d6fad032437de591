#!/usr/bin/env bash
# Installs the toolchain the web build needs and builds every library the game links for
# WebAssembly from Debian source packages (no other download). Prints the folder that holds
# them (include/, lib/) as its only output line.
#
# The libraries are cached outside the tree, in ${XDG_CACHE_HOME:-~/.cache}/skyhop-web/<key>:
# the key is this script's own text and the compiler's version, so a changed recipe builds
# afresh and an unchanged one takes seconds. Every library is built with -pthread: the game's
# workers are threads (README, "The web build").
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
log() { echo "web-deps: $*" >&2; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
PACKAGES=(emscripten chromium fonttools tcl dpkg-dev xz-utils librsvg2-bin libglm-dev nlohmann-json3-dev
  fonts-noto-cjk fonts-dejavu-core nodejs npm)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A `node` or `npm` on PATH that does not come from Debian serves as well.
command -v node >/dev/null && missing=("${missing[@]/nodejs/}")
command -v npm >/dev/null && missing=("${missing[@]/npm/}")
read -r -a missing <<<"${missing[*]:-}"
SRC_LIST=/etc/apt/sources.list.d/skyhop-src.sources
need_update=0
if ! grep -rqs "^Types: deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
  log "adding Debian's source packages to apt"
  $SUDO tee "$SRC_LIST" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  need_update=1
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  $SUDO apt-get update -qq >/dev/null
fi
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# SKYHOP_WEB_DEPS_KEY pins the folder while working on this script: a library already built
# there is kept (each one leaves a stamp), so a change further down rebuilds only what follows.
key="${SKYHOP_WEB_DEPS_KEY:-$( (cat scripts/web-deps.sh; emcc --version | head -1) | sha256sum | cut -c1-16)}"
root="${XDG_CACHE_HOME:-$HOME/.cache}/skyhop-web"
prefix="$root/$key"
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi
log "building the libraries into $prefix"
[ -n "${SKYHOP_WEB_DEPS_KEY:-}" ] || rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"
work="$(mktemp -d "$root/work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
jobs="$(nproc)"
CFLAGS_WEB="-O2 -pthread"

# unpack PKG: fetches Debian's source package, unpacks it (patches applied) and prints its folder.
unpack() {
  mkdir -p "$work/$1"
  (cd "$work/$1" && apt-get source -qq "$1" >/dev/null 2>&1) || { log "apt-get source $1 failed"; exit 1; }
  local d
  d="$(find "$work/$1" -maxdepth 1 -mindepth 1 -type d | head -1)"
  [ -n "$d" ] || { log "no source folder for $1"; exit 1; }
  echo "$d"
}
emcmake_build() {  # SOURCE_DIR [cmake options...]
  local src="$1"
  shift
  emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DCMAKE_CXX_FLAGS="$CFLAGS_WEB" -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 ||
    { tail -30 "$src/configure.log" >&2; exit 1; }
  cmake --build "$src/build-web" -j"$jobs" >"$src/build.log" 2>&1 || { tail -30 "$src/build.log" >&2; exit 1; }
  cmake --install "$src/build-web" >/dev/null
}
# hand_build NAME SOURCE_DIR CFLAGS FILES...: compiles the files into lib/libNAME.a.
hand_build() {
  local name="$1" src="$2" flags="$3"
  shift 3
  local objs=()
  for f in "$@"; do
    emcc $CFLAGS_WEB $flags -I"$prefix/include" -c "$src/$f" -o "$src/${f//\//_}.o"
    objs+=("$src/${f//\//_}.o")
  done
  emar rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

# step NAME: true when NAME still has to be built (and says so).
step() {
  [ -f "$prefix/stamp.$1" ] && return 1
  log "$1"
}
done_step() { touch "$prefix/stamp.$1"; }

if step SDL2; then
  sdl="$(unpack libsdl2)"
  emcmake_build "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON -DSDL_THREADS=ON
  done_step SDL2
fi

if step Box2D; then
  box="$(unpack box2d)"
  emcmake_build "$box" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  done_step Box2D
fi

# zlib's own CMake fails on Debian's trimmed tarball, libpng's pnglibconf step needs awk tricks:
# both are small enough to compile file by file.
if step zlib; then
  z="$(unpack zlib)"
  hand_build z "$z" "-DHAVE_UNISTD_H" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c \
    gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
  done_step zlib
fi

if step libpng; then
  png="$(unpack libpng1.6)"
  cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
  hand_build png16 "$png" "-DPNG_ARM_NEON_OPT=0" png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c \
    pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  cp "$png/png.h" "$png/pngconf.h" "$png/pnglibconf.h" "$prefix/include/"
  ln -sf libpng16.a "$prefix/lib/libpng.a"
  done_step libpng
fi

# The promotion feeds' pictures are JPEG.
if step libjpeg; then
  jpg="$(unpack libjpeg-turbo)"
  # CMake's size checks misread emcc's output: wasm32's sizes are given.
  emcmake_build "$jpg" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" -DSIZE_T=4 -DUNSIGNED_LONG=4
  done_step libjpeg
fi

if step SDL2_image; then
  img="$(unpack libsdl2-image)"
  # Every format's file, so IMG.c links; PNG and JPEG are switched on, through libpng and libjpeg.
  mapfile -t img_srcs < <(cd "$img" && ls IMG*.c | grep -v -e ImageIO -e WIC)
  hand_build SDL2_image "$img" "-I$prefix/include/SDL2 -DLOAD_PNG -DLOAD_JPG" "${img_srcs[@]}"
  cp "$img/SDL_image.h" "$prefix/include/SDL2/"
  done_step SDL2_image
fi

if step freetype; then
  ft="$(unpack freetype)"
  # With the zlib above: its own copy would clash with it at link time.
  emcmake_build "$ft" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  done_step freetype
fi

if step SDL2_ttf; then
  ttf="$(unpack libsdl2-ttf)"
  hand_build SDL2_ttf "$ttf" "-I$prefix/include/SDL2 -I$prefix/include/freetype2 -DTTF_USE_HARFBUZZ=0" SDL_ttf.c
  cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"
  done_step SDL2_ttf
fi

# The amalgamation is made on the host (it needs tclsh), then compiled for the browser.
if step SQLite; then
  sq="$(unpack sqlite3)"
  (cd "$sq" && ./configure -q >/dev/null 2>&1 && make -s sqlite3.c >/dev/null 2>&1) || { log "sqlite3.c failed"; exit 1; }
  hand_build sqlite3 "$sq" "-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_MEMSTATUS=0" sqlite3.c
  cp "$sq/sqlite3.h" "$prefix/include/"
  done_step SQLite
fi

# Header-only libraries come from the host's Debian packages.
cp -r /usr/include/nlohmann /usr/include/glm "$prefix/include/"
touch "$prefix/done"
# Older keys are left-overs of an earlier recipe.
find "$root" -mindepth 1 -maxdepth 1 -type d ! -name "$key" ! -name 'work.*' -exec rm -rf {} +
log "done"
echo "$prefix"
