#!/usr/bin/env bash
# The match-3 scene's frame cost in the browser against the desktop (tests/web/frame-cost.mjs
# says how it is measured). Builds what is missing first: the desktop game and the page. The
# record that opens the match-3 place is written by the game's own save code.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory build >/dev/null
make --no-print-directory web >/dev/null
(cd tests/web && { [ -f node_modules/.package-lock.json ] ||
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error; })

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/save.cpp" <<'CPP'
#include <memory>
#include "engine/io/DataFolder.h"
#include "shell/save/BinarySaveSystem.h"
int main(int, char** argv) {
    engine::DataFolder::SetOverride(argv[1]);
    auto scenes = std::make_shared<StringList>();
    for (const char* s : {"WaterColorSortPuzzleScene", "CatapultScene", "ArcanoidScene"})
        scenes->Add(s);
    BinarySaveSystem().Save(SaveData(100, 0, scenes));
}
CPP
g++ -std=c++20 -O1 -I. "$work/save.cpp" -o "$work/save" build/release/libshell_save.a \
  build/release/libengine_io.a build/release/libengine_core.a
mkdir -p "$work/data"
"$work/save" "$work/data"
node tests/web/frame-cost.mjs build/web build/release/app/tovrel-tales "$work/data/Save.dat"
