#!/usr/bin/env bash
# Peak memory of a visit to every scene at 1920x1080 in a real window (Xvfb): the benchmark
# BM_VisitEveryScene run on its own, so the process's peak is the visit's. Once with the renderer
# the game picks by itself ("default"), once with SDL's software renderer and once with its GL
# renderer (SDL_RENDER_DRIVER); each line names the renderer that drew and why.
#
#   scripts/peak-memory.sh [BENCH]      BENCH defaults to build/release/bench/tovrel-bench (make bench)
#   RENDERERS="default opengl" scripts/peak-memory.sh
set -euo pipefail

bench=${1:-build/release/bench/tovrel-bench}
renderers=${RENDERERS:-"default software opengl"}
if [[ ! -x $bench ]]; then
    echo "no benchmark program at '$bench': build it first (make bench)" >&2
    exit 1
fi
command -v xvfb-run >/dev/null || {
    echo "xvfb-run is missing: apt-get install xvfb" >&2
    exit 1
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for renderer in $renderers; do
    env=(TOVREL_BENCH_WINDOW=1)
    [[ $renderer != default ]] && env+=(SDL_RENDER_DRIVER="$renderer")
    line=$(env "${env[@]}" xvfb-run -a -s "-screen 0 1920x1080x24" "$bench" \
        --benchmark_filter='^BM_VisitEveryScene' 2>"$log" | grep '^BM_VisitEveryScene' || true)
    peak=$(grep -o 'peak_rss_MiB=[0-9.]*' <<<"$line" | cut -d= -f2)
    cached=$(grep -o 'cached_MiB=[0-9.]*' <<<"$line" | cut -d= -f2)
    drew=$(grep -m1 -o 'renderer: .*' "$log" | cut -c11- || true)
    printf '%-10s peak %s MiB, pictures cached at the end %s MiB; drawn by %s\n' "$renderer" \
        "${peak:-?}" "${cached:-?}" "${drew:-?}"
done
