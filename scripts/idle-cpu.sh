#!/usr/bin/env bash
# What a still screen costs in a real window: starts the game under Xvfb on a screen where
# nothing moves, lets it settle, then reads the process's CPU time (all threads) from
# /proc/<pid>/stat over a few seconds; also the peak memory (VmHWM). Once with the renderer the
# game picks by itself ("default"; the line says which it was), once with SDL's software renderer
# and once with its GL renderer (SDL_RENDER_DRIVER).
#
#   scripts/idle-cpu.sh [APP] [SECONDS] [OLD_APP]  APP defaults to build/release/app/tovrel-tales
#   SIZE=1920x1080 SCENES="MapScene" RENDERERS="default opengl" scripts/idle-cpu.sh
#
# A scene name picks the screen (--scene); "-" is the first screen, the language choice. With
# OLD_APP (a build of an earlier commit) each screen is measured with it first, then with APP,
# so that both see the same load on the machine.
set -euo pipefail
source "$(dirname "$0")/window-run.sh"

app=${1:-build/release/app/tovrel-tales}
seconds=${2:-5}
old=${3:-}
settle=${SETTLE:-4}
size=${SIZE:-1280x720}
scenes=${SCENES:-"- MapScene Match3Game"}
renderers=${RENDERERS:-"default software opengl"}

need_program "$app" game build
[[ $old ]] && need_program "$old" "earlier game" build
need_xvfb

ticks=$(getconf CLK_TCK)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

cpu_ticks() {  # utime + stime of the whole process (fields 14 and 15 after the name)
    local rest
    rest=$(sed 's/^.*) //' "/proc/$1/stat")
    awk '{ print $12 + $13 }' <<<"$rest"
}

# Runs inside the X server: starts the game, measures, stops it.
measure() {
    local scene=$1
    local args=(--size "$size" --data-dir "$data/$RANDOM")
    [[ $scene != - ]] && args+=(--scene "$scene")
    "$app" "${args[@]}" >/dev/null 2>"$data/log" &
    local pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the game stopped before the measurement" >&2
        return 1
    fi
    local t0 t1 start end
    t0=$(cpu_ticks "$pid")
    start=$(date +%s.%N)
    sleep "$seconds"
    t1=$(cpu_ticks "$pid")
    end=$(date +%s.%N)
    local peak
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    local drew
    drew=$(grep -m1 -o 'renderer: [^ ]*' "$data/log" | cut -c11- || true)
    awk -v a="$t0" -v b="$t1" -v s="$start" -v e="$end" -v hz="$ticks" -v kb="$peak" \
        -v r="${drew:-?}" 'BEGIN { printf "%5.1f %% of a core, peak %.0f MiB (%s)\n",
            100 * (b - a) / hz / (e - s), kb / 1024, r }'
}
# Inside the X server this script runs itself again with the screen to measure.
if [[ ${IDLE_CPU_MEASURE:-} ]]; then
    measure "$IDLE_CPU_MEASURE"
    exit
fi

printf '%-12s %-14s %-6s %s\n' renderer screen build cost
for renderer in $renderers; do
    for scene in $scenes; do
        env=(IDLE_CPU_MEASURE="$scene" SETTLE="$settle" SIZE="$size")
        [[ $renderer != default ]] && env+=(SDL_RENDER_DRIVER="$renderer")
        label=$scene
        [[ $scene == - ]] && label=ChangeLanguage
        for build in ${old:+old} new; do
            program=$app
            [[ $build == old ]] && program=$old
            result=$(env "${env[@]}" xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$program" "$seconds")
            printf '%-12s %-14s %-6s %s\n' "$renderer" "$label" "$build" "$result"
        done
    done
done
