#!/usr/bin/env bash
# By hand: how much of a core the show uses while it runs and while it is
# paused (key P), measured from the kernel's account of the process under its
# own Xvfb, over SECONDS seconds each (default 10).
# usage: tools/pausecpu.sh [PLOVDEMO] [SECONDS] [OPTION...]   (needs Xvfb and xdotool)
set -euo pipefail
program=${1:-build/release/demo/plovdemo}
seconds=${2:-10}
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb=$!
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$xvfb"; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
display=$(head -n 1 "$tmp/display")
export DISPLAY=":$display"
SDL_AUDIODRIVER=dummy "$program" "${@:3}" >/dev/null 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$')
window=${window%%$'\n'*}  # the first, if several
xdotool windowfocus --sync "$window"
sleep 3  # past start-up

# CPU time of every thread, in nanoseconds (the scheduler's account: clock
# ticks are too coarse for a paused show).
cpuNanos() {
    local total=0 t
    for t in /proc/"$pid"/task/*/schedstat; do total=$((total + $(cut -d' ' -f1 "$t"))); done
    echo "$total"
}
share() {  # percent of one core over $seconds
    local before after start end
    before=$(cpuNanos); start=$(date +%s%N)
    sleep "$seconds"
    after=$(cpuNanos); end=$(date +%s%N)
    awk -v t=$((after - before)) -v w=$((end - start)) 'BEGIN{printf "%.3f", 100 * t / w}'
}
running=$(share)
xdotool key p
sleep 0.5
paused=$(share)
ratio=$(awk -v p="$paused" -v r="$running" 'BEGIN{printf "%.2f", p / r}')
echo "plovdemo: ${running}% of a core running at 30 frames per second, ${paused}% paused: ${ratio}x"
