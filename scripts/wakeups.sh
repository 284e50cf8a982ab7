#!/usr/bin/env bash
# How often a still screen wakes the game up: starts it under Xvfb on a screen where nothing
# moves, lets it settle, then counts each thread's voluntary context switches (a thread that
# goes to sleep and is woken again) over SECONDS, from /proc/<pid>/task/*/status. A phone's
# battery pays for every wake-up. One line per thread and a total, per second.
#
#   scripts/wakeups.sh [APP] [SECONDS]      APP defaults to build/release/app/tovrel-tales
#   SCENES="- MapScene" RENDERERS="default opengl" SIZE=1280x720 scripts/wakeups.sh
#   AUDIO=dummy scripts/wakeups.sh          (SDL_AUDIODRIVER for the run; "none" opens no sound)
#
# A scene name picks the screen (--scene); "-" is the first screen, the language choice.
set -euo pipefail
source "$(dirname "$0")/window-run.sh"

app=${1:-build/release/app/tovrel-tales}
seconds=${2:-10}
settle=${SETTLE:-4}
size=${SIZE:-1280x720}
scenes=${SCENES:-"- MapScene"}
renderers=${RENDERERS:-"default"}

need_program "$app" game build
need_xvfb
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

switches() {  # "tid name count" for each thread of the process
    local task
    for task in /proc/"$1"/task/*; do
        local name count
        name=$(tr ' ' _ <"$task/comm" 2>/dev/null) || continue
        count=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null) || continue
        echo "${task##*/} $name $count"
    done
}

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
    switches "$pid" >"$data/before"
    sleep "$seconds"
    switches "$pid" >"$data/after"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v s="$seconds" 'NR == FNR { before[$1] = $3; next }
        { n = ($3 - before[$1]) / s; total += n; printf "    %-16s %7.1f /s\n", $2, n }
        END { printf "    %-16s %7.1f /s\n", "all threads", total }' "$data/before" "$data/after"
}
if [[ ${WAKEUPS_MEASURE:-} ]]; then
    measure "$WAKEUPS_MEASURE"
    exit
fi

for renderer in $renderers; do
    for scene in $scenes; do
        env=(WAKEUPS_MEASURE="$scene" SETTLE="$settle" SIZE="$size")
        [[ $renderer != default ]] && env+=(SDL_RENDER_DRIVER="$renderer")
        [[ ${AUDIO:-} ]] && env+=(SDL_AUDIODRIVER="$AUDIO")
        label=$scene
        [[ $scene == - ]] && label=ChangeLanguage
        echo "$renderer $label (audio: ${AUDIO:-as the game picks}), over $seconds s:"
        env "${env[@]}" xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$app" "$seconds"
    done
done
