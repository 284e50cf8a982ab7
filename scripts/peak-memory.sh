#!/usr/bin/env bash
# Peak memory of a visit to every scene in a real window (Xvfb), sideways at 1920x1080 and
# upright at 1080x2340: the benchmark BM_VisitEveryScene run alone for each size, so the
# process's peak is that visit's. Once with the renderer the game picks by itself ("default"),
# once with SDL's software renderer and once with its GL renderer (SDL_RENDER_DRIVER); each line
# names the renderer that drew and why.
#
#   scripts/peak-memory.sh [BENCH]      BENCH defaults to build/release/bench/tovrel-bench (make bench)
#   RENDERERS="default opengl" SIZES="1080x2340" scripts/peak-memory.sh
set -euo pipefail
source "$(dirname "$0")/window-run.sh"

bench=${1:-build/release/bench/tovrel-bench}
renderers=${RENDERERS:-"default software opengl"}
sizes=${SIZES:-"1920x1080 1080x2340"}
need_program "$bench" "benchmark program" bench
need_xvfb
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for renderer in $renderers; do
    for size in $sizes; do
        line=$(bench_in_window "$bench" BM_VisitEveryScene "$renderer" "$size" "$log")
        peak=$(grep -o "peak_rss_MiB=[0-9.]*" <<<"$line" | cut -d= -f2 || true)
        cached=$(grep -o "cached_MiB=[0-9.]*" <<<"$line" | cut -d= -f2 || true)
        drew=$(drawn_by "$log")
        printf '%-10s %-10s peak %s MiB, pictures cached at the end %s MiB; drawn by %s\n' \
            "$renderer" "$size" "${peak:-?}" "${cached:-?}" "${drew:-?}"
    done
done
