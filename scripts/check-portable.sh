#!/usr/bin/env bash
# Compiles the engine (without the desktop backend) and the game folders with the browser
# toolchain's compiler and standard library, syntax only, so nothing creeps in that the
# browser build cannot have (<coroutine>, std::format, <ranges> views, <source_location>).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v em++ >/dev/null; then
  echo "em++ not found: install Debian's emscripten package (scripts/install-deps.sh --test)" >&2
  exit 1
fi
shim=build/portable-include
mkdir -p "$shim"
# Header-only libraries through a folder that holds only them, never all of /usr/include.
ln -sfn /usr/include/nlohmann "$shim/nlohmann"
ln -sfn /usr/include/box2d "$shim/box2d"
export EM_CACHE="${EM_CACHE:-}"
dirs=(engine shell m3core m3game ui audio localization map dialogs colorsort catapult catchgame scenes)
mapfile -t files < <(for d in "${dirs[@]}"; do [ -d "$d" ] && find "$d" -name '*.cpp' -not -path 'engine/backend/sdl/*'; done | sort)
[ ${#files[@]} -eq 0 ] && { echo "portable: nothing to check"; exit 0; }
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  'em++ -std=c++20 -fsyntax-only -Wall -I. -I'"$shim"' -DTOVREL_VERSION=\"0\" "{}" || { echo "portable: {} failed" >&2; exit 255; }'
echo "portable: ${#files[@]} files compile with the browser toolchain"
