#!/usr/bin/env bash
# show_cpu.sh [PROGRAM] -- how much of one core the windowed show takes under
# Xvfb, at 30 and at 60 frames per second. A measurement by hand, not a test:
# the figures belong to the machine. The show and Xvfb run on cores of their
# own (SHOW_CPU, XVFB_CPU), the pointer rests in the middle of the window and
# the sound goes to SDL's dummy driver. For each rate the show first settles,
# then its CPU time (every thread, user and system) is read over MEASURE
# seconds of wall time, and the X server's beside it; RUNS runs give the
# minimum and the median.
#   PROGRAM   default build/release/demo/plovdemo
#   MEASURE=20 SETTLE=5 RUNS=3 SHOW_CPU=2 XVFB_CPU=3
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/demo/plovdemo}
seconds=${MEASURE:-20}
settle=${SETTLE:-5}
runs=${RUNS:-3}
showCpu=${SHOW_CPU:-2}
xvfbCpu=${XVFB_CPU:-3}
for tool in Xvfb xdotool taskset; do
    command -v "$tool" >/dev/null || { echo "show_cpu: $tool is not installed (tools/deps.sh test)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "show_cpu: no program $program (build it first)" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb=""
show=""
cleanup() {
    [ -n "$show" ] && kill -KILL "$show" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# CPU time of every thread of process $1, in nanoseconds.
cpuNanos() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do total=$((total + $(cut -d' ' -f1 "$t"))); done
    echo "$total"
}

# Percent of one core that the show and the X server used over the next
# $1 seconds: "SHOW SERVER".
shares() {
    local show0 server0 show1 server1 start end
    show0=$(cpuNanos "$show"); server0=$(cpuNanos "$xvfb"); start=$(date +%s%N)
    sleep "$1"
    show1=$(cpuNanos "$show"); server1=$(cpuNanos "$xvfb"); end=$(date +%s%N)
    awk -v a=$((show1 - show0)) -v b=$((server1 - server0)) -v w=$((end - start)) \
        'BEGIN { printf "%.2f %.2f\n", 100 * a / w, 100 * b / w }'
}

# Minimum and median of the arguments.
summary() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "min %.2f%%  median %.2f%%", v[1], v[int((NR + 1) / 2)] }'; }

taskset -c "$xvfbCpu" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "show_cpu: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

at30=() at60=()
for run in $(seq "$runs"); do
    xdotool mousemove 640 512  # the middle of the screen, and of the centred window
    SDL_AUDIODRIVER=dummy taskset -c "$showCpu" "$program" >"$tmp/out" 2>&1 &
    show=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$')
    window=${window%%$'\n'*}  # the first, if several
    [ -n "$window" ] || { cat "$tmp/out"; echo "show_cpu: no window" >&2; exit 1; }
    sleep "$settle"
    read -r show30 server30 < <(shares "$seconds")
    xdotool windowfocus --sync "$window" key 6
    sleep "$settle"
    read -r show60 server60 < <(shares "$seconds")
    at30+=("$show30")
    at60+=("$show60")
    echo "run $run: 30 fps $show30% (X server $server30%), 60 fps $show60% (X server $server60%) of a core"
    kill -KILL "$show"
    wait "$show" 2>/dev/null || true
    show=""
done
echo "plovdemo at 30 fps: $(summary "${at30[@]}")"
echo "plovdemo at 60 fps: $(summary "${at60[@]}")"
