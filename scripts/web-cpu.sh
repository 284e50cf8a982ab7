#!/usr/bin/env bash
# The page's CPU over all chromium processes at 844x390 (3x), on the still language choice and
# the pulsing map, with the WebGL draw calls a second (make web first):
#   scripts/web-cpu.sh [OLD_PAGE_DIR]      WEB_CPU_SECONDS=5 WEB_CPU_SETTLE=3 by default
# With OLD_PAGE_DIR (an earlier build's build/web, e.g. one made from main) both builds are
# measured in the same run, the old one first. Budgets: the map <= 30 %, the language screen
# <= 5 % of a core.
set -euo pipefail
cd "$(dirname "$0")/.."
page=build/web
[ -f "$page/index.html" ] || { echo "web-cpu: $page/index.html is missing; run: make web" >&2; exit 1; }
if [ -n "${1:-}" ] && [ ! -f "$1/index.html" ]; then
  echo "web-cpu: $1/index.html is missing" >&2
  exit 1
fi
(cd tests/web && { [ -f node_modules/.package-lock.json ] && [ ! package-lock.json -nt node_modules/.package-lock.json ]; } ||
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
exec node tests/web/web-cpu.mjs ${1:+"$1"} "$page"
