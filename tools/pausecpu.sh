#!/usr/bin/env bash
# By hand: how much of a core the show uses while it runs and while it is
# paused (key P), measured from the kernel's account of the process under its
# own Xvfb, over SECONDS seconds each (default 10).
# usage: tools/pausecpu.sh [PLOVDEMO] [SECONDS] [OPTION...]   (needs Xvfb and xdotool)
set -euo pipefail
program=${1:-build/release/demo/plovdemo}
seconds=${2:-10}
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$xvfb"; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
SDL_AUDIODRIVER=dummy "$program" "${@:3}" >/dev/null 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$')
window=${window%%$'\n'*}  # the first, if several
xdotool windowfocus --sync "$window"
sleep 3  # past start-up

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }  # user + system clock ticks
share() {  # percent of one core over $seconds
    local before after
    before=$(ticks)
    sleep "$seconds"
    after=$(ticks)
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN{printf "%.1f", 100 * t / hz / s}'
}
running=$(share)
xdotool key p
sleep 0.5
paused=$(share)
echo "plovdemo: ${running}% of a core running at 30 frames per second, ${paused}% paused"
