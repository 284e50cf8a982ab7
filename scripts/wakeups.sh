#!/usr/bin/env bash
# How often a still screen wakes the game up: starts it under Xvfb on a screen where nothing
# moves, lets it settle, then counts each thread's voluntary context switches (a thread that
# goes to sleep and is woken again) over SECONDS, from /proc/<pid>/task/*/status. A phone's
# battery pays for every wake-up. One line per thread and a total, per second.
#
#   scripts/wakeups.sh [APP] [SECONDS]      APP defaults to build/release/app/tovrel-tales
#   SCENES="- MapScene" RENDERERS="default opengl" SIZE=1280x720 scripts/wakeups.sh
#   AUDIO=dummy scripts/wakeups.sh          (SDL_AUDIODRIVER for the run; one that cannot open
#                                            falls back to the silent "dummy", a thread as well)
#   SOUND="on off" scripts/wakeups.sh       each screen with music on, then muted in the game
#
# A scene name picks the screen (--scene); "-" is the first screen, the language choice.
# Muted ("off") is what a player does: once the screen has settled, the settings button, the
# music and sound switches and the close button are clicked in the window (xdotool), where an
# automation run of the same scene and size found them; then the screen settles again. A screen
# without the settings button (the language choice) cannot be muted and says so.
set -euo pipefail
source "$(dirname "$0")/window-run.sh"

app=${1:-build/release/app/tovrel-tales}
seconds=${2:-10}
settle=${SETTLE:-4}
size=${SIZE:-1280x720}
scenes=${SCENES:-"- MapScene"}
renderers=${RENDERERS:-"default"}
sounds=${SOUND:-"on"}

need_program "$app" game build
need_xvfb
if [[ $sounds == *off* ]] && ! command -v xdotool >/dev/null; then
    echo "xdotool is missing (muting clicks in the window): scripts/install-deps.sh --test" >&2
    exit 1
fi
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

# The buttons that mute the game, in the order a player taps them.
mute_taps=(SettingsButton MusicSwitch SoundSwitch SettingsCloseButton)

# mute_points ARGS...: "x y" of each of mute_taps in a game started with ARGS, from an
# off-screen automation run; the settings popup is given a second to open.
mute_points() {
    local commands="frames 5"$'\n' name
    for name in "${mute_taps[@]}"; do
        commands+="tapon $name"$'\n'
        [[ $name == SettingsButton ]] && commands+="wait 1"$'\n'
    done
    printf '%squit\n' "$commands" | "$app" --automation --headless "$@" 2>/dev/null |
        awk '/"hit"/ { x = $0; y = $0; sub(/.*"x":/, "", x); sub(/,.*/, "", x)
                       sub(/.*"y":/, "", y); sub(/,.*/, "", y); print x, y }
             /"ok":false/ { print "error", $0 }'
}

# click_in PID X Y: a left click at that pixel of the game's window.
click_in() {
    local window
    window=$(timeout 5 xdotool search --sync --pid "$1" 2>/dev/null | tail -1) || true
    if [[ $window ]]; then
        xdotool mousemove --window "$window" "$2" "$3" click 1
    else
        xdotool mousemove "$2" "$3" click 1
    fi
}

measure() {
    local scene=$1 sound=$2
    local args=(--size "$size" --data-dir "$data/$RANDOM")
    [[ $scene != - ]] && args+=(--scene "$scene")
    local points=()
    if [[ $sound == off ]]; then
        mapfile -t points < <(mute_points "${args[@]}")
        if [[ ${#points[@]} -ne ${#mute_taps[@]} || ${points[*]} == *error* ]]; then
            echo "    cannot be muted here: no ${mute_taps[*]} to tap" >&2
            return 0
        fi
    fi
    "$app" "${args[@]}" >/dev/null 2>"$data/log" &
    local pid=$!
    sleep "$settle"
    if [[ $sound == off ]]; then
        local point
        for point in "${points[@]}"; do
            # shellcheck disable=SC2086  # "x y"
            click_in "$pid" $point
            sleep 1
        done
        sleep "$settle"
    fi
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
    measure "$WAKEUPS_MEASURE" "$WAKEUPS_SOUND"
    exit
fi

for renderer in $renderers; do
    for scene in $scenes; do
        for sound in $sounds; do
            env=(WAKEUPS_MEASURE="$scene" WAKEUPS_SOUND="$sound" SETTLE="$settle" SIZE="$size")
            [[ $renderer != default ]] && env+=(SDL_RENDER_DRIVER="$renderer")
            [[ ${AUDIO:-} ]] && env+=(SDL_AUDIODRIVER="$AUDIO")
            label=$scene
            [[ $scene == - ]] && label=ChangeLanguage
            [[ $sound == off ]] && label+=", muted in the game"
            echo "$renderer $label (audio: ${AUDIO:-as the game picks}), over $seconds s:"
            env "${env[@]}" xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$app" "$seconds"
        done
    done
done
