#!/usr/bin/env bash
# show_cpu.sh [PROGRAM...] -- the windowed show's CPU against the floor, a bare
# SDL2 present loop (bench/floor, plovdemo-floor) on the same renderer, hints,
# window size and pacing, at 30 and at 60 frames per second under Xvfb. A
# measurement by hand, not a test: absolute shares on a shared machine move
# with its load, so each round runs, for each program, the floor and then the
# program, and prints the program's share over that floor's; the ratios of
# all rounds give the minimum and the median.
# Each program and the floor run on a core of their own (SHOW_CPU), Xvfb on
# another (XVFB_CPU), the pointer rests in the middle of the window and the
# sound goes to SDL's dummy driver. For each rate a run first settles, then
# its CPU time (every thread, user and system) is read over MEASURE seconds.
#   PROGRAM   default build/release/demo/plovdemo; several are compared in one run
#   MEASURE=20 SETTLE=5 ROUNDS=5 SHOW_CPU=2 XVFB_CPU=3 SCALE=1
#   FLOOR     default build/release/bench/floor/plovdemo-floor
set -euo pipefail
cd "$(dirname "$0")/.."
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/release/demo/plovdemo)
floor=${FLOOR:-build/release/bench/floor/plovdemo-floor}
seconds=${MEASURE:-20}
settle=${SETTLE:-5}
rounds=${ROUNDS:-5}
showCpu=${SHOW_CPU:-2}
xvfbCpu=${XVFB_CPU:-3}
scale=${SCALE:-1}
for tool in Xvfb xdotool taskset; do
    command -v "$tool" >/dev/null || { echo "show_cpu: $tool is not installed (tools/deps.sh test)" >&2; exit 1; }
done
for program in "$floor" "${programs[@]}"; do
    [ -x "$program" ] || { echo "show_cpu: no program $program (build it first)" >&2; exit 1; }
done

tmp=$(mktemp -d)
xvfb=""
running=""
cleanup() {
    [ -n "$running" ] && kill -KILL "$running" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=bench/cpu.sh
. bench/cpu.sh

# Runs program $1 with the window title $2 and leaves "SHARE30 SHARE60" in
# $tmp/result.
measure() {
    xdotool mousemove 640 512  # the middle of the screen, and of the centred window
    SDL_AUDIODRIVER=dummy taskset -c "$showCpu" "$1" --scale "$scale" >"$tmp/out" 2>&1 &
    running=$!
    local window at30 at60
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$2\$" | head -n 1)
    [ -n "$window" ] || { cat "$tmp/out" >&2; echo "show_cpu: no window of $1" >&2; exit 1; }
    sleep "$settle"
    at30=$(share "$running" "$seconds")
    xdotool windowfocus --sync "$window" key 6
    sleep "$settle"
    at60=$(share "$running" "$seconds")
    kill -KILL "$running"
    wait "$running" 2>/dev/null || true
    running=""
    echo "$at30 $at60" >"$tmp/result"
}

# -noreset: each round's program is the server's only client, and a server
# that starts over as it ends may refuse the next round's ("x11 not available").
taskset -c "$xvfbCpu" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "show_cpu: Xvfb did not start" >&2; exit 1; }
display=$(head -n 1 "$tmp/display")
export DISPLAY=":$display"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

declare -A ratios30 ratios60
for round in $(seq "$rounds"); do
    for i in "${!programs[@]}"; do
        measure "$floor" PLOVDEMO-floor
        read -r floor30 floor60 <"$tmp/result"
        echo "round $round: floor $floor30% at 30 fps, $floor60% at 60 fps of a core"
        measure "${programs[$i]}" PLOVDEMO
        read -r show30 show60 <"$tmp/result"
        r30=$(awk -v a="$show30" -v b="$floor30" 'BEGIN { printf "%.3f", a / b }')
        r60=$(awk -v a="$show60" -v b="$floor60" 'BEGIN { printf "%.3f", a / b }')
        ratios30[$i]="${ratios30[$i]:-} $r30"
        ratios60[$i]="${ratios60[$i]:-} $r60"
        echo "round $round: ${programs[$i]} $show30% and $show60%: ${r30}x the floor at 30 fps, ${r60}x at 60 fps"
    done
done
for i in "${!programs[@]}"; do
    # shellcheck disable=SC2086 # the lists are words
    echo "${programs[$i]} / floor at 30 fps: $(summary ${ratios30[$i]})"
    # shellcheck disable=SC2086
    echo "${programs[$i]} / floor at 60 fps: $(summary ${ratios60[$i]})"
done
