#!/usr/bin/env bash
# Frame times around every scene change in a real window (Xvfb): the benchmark
# BM_SceneChangeFrames, sideways at 1920x1080 and upright at 1080x2340, with the renderer the
# game picks by itself ("default") or the ones named in RENDERERS (SDL_RENDER_DRIVER). A line per
# scene: p50/p99/max of its first ten frames (the change) and of the fifty after (play). A frame
# over 33 ms at a change or over 16.7 ms in play is one a player sees missing.
#
#   scripts/transitions.sh [BENCH]      BENCH defaults to build/release/bench/tovrel-bench (make bench)
#   RENDERERS="default opengl" SIZES="1080x2340" scripts/transitions.sh
set -euo pipefail
source "$(dirname "$0")/window-run.sh"

bench=${1:-build/release/bench/tovrel-bench}
renderers=${RENDERERS:-"default"}
sizes=${SIZES:-"1920x1080 1080x2340"}
need_program "$bench" "benchmark program" bench
need_xvfb
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for renderer in $renderers; do
    for size in $sizes; do
        line=$(bench_in_window "$bench" BM_SceneChangeFrames "$renderer" "$size" "$log")
        drew=$(drawn_by "$log")
        echo "$renderer $size (drawn by ${drew:-?}):"
        grep '^transition' "$log" | sed 's/^transition /    /' || true
        change=$(grep -o "change_max_ms=[0-9.]*" <<<"$line" | cut -d= -f2 || true)
        play=$(grep -o "play_max_ms=[0-9.]*" <<<"$line" | cut -d= -f2 || true)
        echo "    worst: ${change:-?} ms at a change, ${play:-?} ms in play"
    done
done
