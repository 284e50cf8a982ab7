#!/usr/bin/env bash
# Builds the desktop game's libraries for the browser (SDL2, FreeType, SDL2_image, SDL2_ttf,
# SDL2_mixer, Box2D) from Debian's source packages with Debian's emscripten, into a prefix in
# the user's cache folder, outside the source tree. A finished prefix is reused; one without
# its stamp (a build that stopped half-way) is built again from nothing.
#
#   scripts/build-web-deps.sh            build when needed, then print the prefix
#   scripts/build-web-deps.sh --prefix   print the prefix only (nothing is built)
#
# The packages it needs (emscripten, dpkg-dev and a deb-src list) come from
# scripts/install-deps.sh --web. Emscripten's own ports download, so they are not used.
set -euo pipefail

emver="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)"
# The prefix is named after this script and the compiler: changing either builds afresh.
key="$( (cat "$0"; echo "$emver") | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/tovrel-tales"
prefix="$cache/web-deps-$key"
stamp="$prefix/.complete"

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$stamp" ]; then
  echo "web-deps: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

# One build at a time (two checkouts may ask at once); the second then finds it done.
mkdir -p "$cache"
exec 9>"$cache/web-deps-$key.lock"
if ! flock -n 9; then
  echo "web-deps: waiting for another build of $prefix" >&2
  flock 9
fi
if [ -f "$stamp" ]; then
  echo "web-deps: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

for tool in emcmake emcc apt-get dpkg-source; do
  if ! command -v "$tool" >/dev/null; then
    echo "web-deps: $tool not found; run scripts/install-deps.sh --web" >&2
    exit 1
  fi
done

start=$(date +%s)
rm -rf "$prefix"
work="$cache/web-deps-$key.work"
rm -rf "$work"
mkdir -p "$work/src" "$prefix"
log="$work/build.log"
echo "web-deps: building into $prefix (log: $log)" >&2

# Optimised links need node's own modules; the browser toolchain runs its tools through node.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${JOBS:-$(nproc)}"

(
  cd "$work/src"
  apt-get source -qq libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer box2d >>"$log" 2>&1
) || {
  echo "web-deps: 'apt-get source' failed (is there a deb-src entry? run scripts/install-deps.sh --web); see $log" >&2
  tail -20 "$log" >&2
  exit 1
}

# The unpacked folder of a source package, e.g. libsdl2-2.26.5+dfsg.
srcdir() {
  local d
  d=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | sort | head -1)
  [ -n "$d" ] || { echo "web-deps: no unpacked source for $1" >&2; exit 1; }
  echo "$d"
}

build() {
  local name="$1" src="$2"
  shift 2
  local t0
  t0=$(date +%s)
  echo "web-deps: $name" >&2
  if ! {
    emcmake cmake -S "$src" -B "$work/build/$name" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$work/build/$name" -j "$jobs" &&
      cmake --install "$work/build/$name"
  } >>"$log" 2>&1; then
    echo "web-deps: $name failed; the end of $log:" >&2
    tail -30 "$log" >&2
    exit 1
  fi
  echo "web-deps: $name done in $(($(date +%s) - t0)) s" >&2
}

build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
build sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SAMPLES=OFF
build sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
build sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VENDORED=OFF
build box2d "$(srcdir box2d)" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF

# Header-only libraries the game uses, through a folder that holds only them (all of
# /usr/include would bring the host's C library headers).
mkdir -p "$prefix/include"
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"

# Written last: a prefix without it is not finished.
{
  echo "emscripten $emver"
  (cd "$work/src" && ls -d -- */)
} >"$stamp"
rm -rf "$work"
echo "web-deps: built in $(($(date +%s) - start)) s" >&2
echo "$prefix"
