# Shared by the scripts that measure the game in a real window under Xvfb (idle-cpu.sh,
# wakeups.sh, peak-memory.sh, transitions.sh): sourced, not run.

# need_program PATH WHAT MAKE_TARGET: stops with a hint when the program is not built.
need_program() {
    if [[ ! -x $1 ]]; then
        echo "no $2 at '$1': build it first (make $3)" >&2
        exit 1
    fi
}

need_xvfb() {
    command -v xvfb-run >/dev/null || {
        echo "xvfb-run is missing: apt-get install xvfb" >&2
        exit 1
    }
}

# bench_in_window BENCH NAME RENDERER WxH LOG: runs benchmark NAME/W/H/ alone in a window of
# that size, with the renderer the game picks by itself ("default") or the one named
# (SDL_RENDER_DRIVER); prints the benchmark's result line, its log goes to LOG.
bench_in_window() {
    local bench=$1 name=$2 renderer=$3 size=$4 log=$5
    local w=${size%x*} h=${size#*x}
    local side=$((w > h ? w : h))
    local env=(TOVREL_BENCH_WINDOW=1)
    [[ $renderer != default ]] && env+=(SDL_RENDER_DRIVER="$renderer")
    # A square screen holds the window either way up.
    env "${env[@]}" xvfb-run -a -s "-screen 0 ${side}x${side}x24" "$bench" \
        --benchmark_filter="^$name/$w/$h/" 2>"$log" | grep "^$name" || true
}

# drawn_by LOG: the renderer the log says drew, and why.
drawn_by() {
    grep -m1 -o 'renderer: .*' "$1" | cut -c11- || true
}
