#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, play and test, and only those that
# are missing, so a second run costs nothing. Uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core espeak-ng sox
  # The music: scores written as MIDI by a python script, played by fluidsynth with a General
  # MIDI soundfont; every clip is levelled by its loudness, measured by ffmpeg.
  python3 fluidsynth fluidr3mono-gm-soundfont ffmpeg
  # CPack's Debian generator reads the program's libraries with `file` (make package).
  file
)
mode="${1:-}"
if [ "$mode" = "--test" ]; then
  # The package test's checkers of packages, menu entries and AppStream files.
  packages+=(lintian desktop-file-utils appstream)
  # scripts/wakeups.sh mutes the game as a player does, by clicks in its window.
  packages+=(xdotool)
fi
if [ "$mode" = "--test" ] || [ "$mode" = "--fuzz" ]; then
  # The fuzz targets of every reader of files and streams: clang's libFuzzer and sanitizers.
  packages+=(clang libclang-rt-dev)
fi
if [ "$mode" = "--test" ] || [ "$mode" = "--web" ]; then
  # The browser-toolchain syntax check and the real-window checks.
  packages+=(emscripten xvfb)
  # The browser build: its libraries come from Debian source packages (dpkg-dev unpacks
  # them), the page's fonts are cut down by fonttools, and the browser test drives Debian's
  # chromium through puppeteer-core from npm.
  packages+=(dpkg-dev fonttools chromium)
  # The page's files are written compressed beside the plain ones, and the wasm is shrunk.
  packages+=(brotli gzip binaryen)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
  sudo=missing
fi
export DEBIAN_FRONTEND=noninteractive

# `apt-get source` needs a deb-src twin of the system's Debian source list.
need_update=""
srcdir=/etc/apt/sources.list.d
if [ "$mode" = "--test" ] || [ "$mode" = "--web" ]; then
  if [ -f "$srcdir/tovrel-tales-deb-src.sources" ] || [ -f "$srcdir/tovrel-tales-deb-src.list" ]; then
    :
  elif [ -f "$srcdir/debian.sources" ]; then
    echo "Adding Debian's source list for the browser libraries: $srcdir/tovrel-tales-deb-src.sources"
    sed -e 's/^Types:.*/Types: deb-src/' "$srcdir/debian.sources" |
      $sudo tee "$srcdir/tovrel-tales-deb-src.sources" >/dev/null
    need_update=1
  elif [ -f /etc/apt/sources.list ]; then
    echo "Adding Debian's source list for the browser libraries: $srcdir/tovrel-tales-deb-src.list"
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' |
      $sudo tee "$srcdir/tovrel-tales-deb-src.list" >/dev/null
    need_update=1
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  if [ -n "$need_update" ]; then $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq; fi
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$sudo" = missing ]; then
  echo "install-deps: installing needs root, and this system has no sudo: run this as root once" >&2
  echo "  (su -c '$0 ${mode}'), or install sudo and add yourself to the sudo group" >&2
  exit 1
fi
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
