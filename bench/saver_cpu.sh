#!/usr/bin/env bash
# saver_cpu.sh [PROGRAM] -- the screensaver's hack's CPU against the show's
# own window, by show_cpu.sh's method: under Xvfb, each round runs the
# window (256x256) and then the hack three ways, and prints each hack's share
# over that round's window; the ratios of all rounds give the minimum and the
# median. The hack ways: in another client's 256x256 window (the same
# picture), in the root window of the 1280x1024 screen (scale 4, as
# XScreenSaver shows it), and in that 256x256 window unmapped (nothing to
# draw for). 30 frames per second throughout: a hack takes no keys. A
# measurement by hand, not a test.
#   PROGRAM   default build/release/demo/plovdemo
#   MEASURE=20 SETTLE=5 ROUNDS=5 SHOW_CPU=2 XVFB_CPU=3
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/demo/plovdemo}
seconds=${MEASURE:-20}
settle=${SETTLE:-5}
rounds=${ROUNDS:-5}
showCpu=${SHOW_CPU:-2}
xvfbCpu=${XVFB_CPU:-3}
for tool in Xvfb xdotool taskset python3; do
    command -v "$tool" >/dev/null || { echo "saver_cpu: $tool is not installed (tools/deps.sh test)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "saver_cpu: no program $program (build it first)" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb=""
running=""
owner=""
cleanup() {
    [ -n "$running" ] && kill -KILL "$running" 2>/dev/null
    [ -n "$owner" ] && kill "$owner" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=bench/cpu.sh
. bench/cpu.sh

# Runs the program with the options $2..., waits until it shows (the window
# named PLOVDEMO, or the frames in another one: $1 is "own" or "foreign"),
# and leaves its share at 30 fps in $tmp/result. With "hidden" the foreign
# window is unmapped first.
measure() {
    local way=$1
    shift
    xdotool mousemove 640 512  # the middle of the screen, and of the centred window
    SDL_AUDIODRIVER=dummy taskset -c "$showCpu" "$program" "$@" >"$tmp/out" 2>&1 &
    running=$!
    if [ "$way" = own ]; then
        timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$' >/dev/null ||
            { cat "$tmp/out" >&2; echo "saver_cpu: no window" >&2; exit 1; }
    fi
    [ "$way" = hidden ] && xdotool windowunmap --sync "$window"
    sleep "$settle"
    share "$running" "$seconds" >"$tmp/result"
    kill -KILL "$running"
    wait "$running" 2>/dev/null || true
    running=""
    [ "$way" = hidden ] && xdotool windowmap --sync "$window"
    return 0
}

# -noreset: each round's program is the server's only client, and a server
# that starts over as it ends may refuse the next round's ("x11 not available").
taskset -c "$xvfbCpu" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "saver_cpu: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$tmp/display")"
export DISPLAY
unset SDL_VIDEODRIVER WAYLAND_DISPLAY XSCREENSAVER_WINDOW
python3 tests/e2e/xclient.py create 512 384 256 256 >"$tmp/window" &
owner=$!
for _ in $(seq 100); do [ -s "$tmp/window" ] && break; sleep 0.1; done
window=$(cat "$tmp/window")
[ -n "$window" ] || { echo "saver_cpu: no window was made" >&2; exit 1; }

ways=(window root hidden)
declare -A ratios
for round in $(seq "$rounds"); do
    measure own
    read -r own <"$tmp/result"
    echo "round $round: the window $own% of a core"
    for way in "${ways[@]}"; do
        case "$way" in
        window) measure foreign --window-id "$window" ;;
        root) measure foreign --root ;;
        hidden) measure hidden --window-id "$window" ;;
        esac
        read -r hack <"$tmp/result"
        ratio=$(awk -v a="$hack" -v b="$own" 'BEGIN { printf "%.3f", a / b }')
        ratios[$way]="${ratios[$way]:-} $ratio"
        echo "round $round: the hack in the $way $hack%: ${ratio}x the window"
    done
done
for way in "${ways[@]}"; do
    # shellcheck disable=SC2086 # the lists are words
    echo "hack in the $way / the window: $(summary ${ratios[$way]})"
done
