#!/usr/bin/env bash
# Builds tests/web/numbers.cpp with the desktop compiler and with the browser toolchain and
# compares what the two print: the browser's own number reading and writing must give the
# desktop's answers. Usage: tests/web/numbers-check.sh [WORK_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
work="${1:-build/web-numbers}"
mkdir -p "$work"
src=(tests/web/numbers.cpp engine/backend/sdl/JsonWriter.cpp engine/backend/sdl/AutomationCommand.cpp
     engine/core/Utf8.cpp)
g++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -I. "${src[@]}" -o "$work/numbers-desktop"
# The JSON library's header for the browser comes from the browser libraries' folder.
prefix="$(scripts/build-web-deps.sh)"
NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" em++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -I. \
  -isystem "$prefix/include" \
  -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 \
  "${src[@]}" -o "$work/numbers-browser.js"
"$work/numbers-desktop" >"$work/desktop.txt"
node "$work/numbers-browser.js" >"$work/browser.txt"
if ! diff -u "$work/desktop.txt" "$work/browser.txt"; then
  echo "numbers: the browser build reads or writes numbers differently from the desktop" >&2
  exit 1
fi
echo "numbers: $(wc -l <"$work/desktop.txt") cases read and written alike in the browser build"
