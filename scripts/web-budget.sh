#!/usr/bin/env bash
# The page's budgets measured on the served build (make web first):
#   scripts/web-budget.sh [OLD_PAGE_DIR]
# - a visit's bytes on the wire, as the server counts them: a first visit up to its first frame
#   (budget 2.5 MB) and with the offline copy the service worker then fetches, a second visit and
#   an offline start (budget 0 bytes of game files each; the offline start plays on to the map);
# - with OLD_PAGE_DIR (an earlier build's build/web, e.g. one made from main), the first frame
#   with the network throttled to 1.6 Mbit/s and 150 ms, both builds in one run (budget 10 s),
#   and both builds' long tasks while they start at a phone's slowed CPU (tests/web/long-tasks.mjs);
# - Lighthouse 12.2.3 with mobile settings (performance >= 90, accessibility >= 95, best
#   practices 100, SEO >= 95) and the browser's installability check.
set -euo pipefail
cd "$(dirname "$0")/.."
page=build/web
[ -f "$page/index.html" ] || { echo "web-budget: $page/index.html is missing; run: make web" >&2; exit 1; }
(cd tests/web && { [ -f node_modules/.package-lock.json ] && [ ! package-lock.json -nt node_modules/.package-lock.json ]; } ||
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
status=0
if [ -n "${1:-}" ]; then
  node tests/web/visits.mjs "$page" --throttled "$1" || status=1
  node tests/web/long-tasks.mjs "$page" "$1" || status=1
else
  node tests/web/visits.mjs "$page" || status=1
fi
TOVREL_LIGHTHOUSE_BUDGET=all node tests/web/lighthouse.mjs "$page" build/web-test || status=1
exit $status
