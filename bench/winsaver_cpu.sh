#!/usr/bin/env bash
# winsaver_cpu.sh [BUILD] -- the Windows screensaver's CPU against the show's
# own window, under Wine on an Xvfb of 1280x1024: each round runs
# plovdemo.exe --mute (its 256x256 window) and then plovdemo.scr /s (the
# whole screen, scale 4, silent), each for MEASURE seconds after SETTLE, and
# prints the share of the program's process (every thread; Wine's server is
# not counted) over that round's window. A measurement by hand, not a test.
#   BUILD     default build/windows/build (tools/windows.sh); WINEPREFIX
#             default build/windows/bench-wine, made at the first run (the
#             tests' prefix restarts its server, which would end a round)
#   MEASURE=10 SETTLE=5 ROUNDS=3
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows/build}
seconds=${MEASURE:-10}
settle=${SETTLE:-5}
rounds=${ROUNDS:-3}
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/bench-wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="
for tool in Xvfb wine wineserver; do
    command -v "$tool" >/dev/null || { echo "winsaver_cpu: $tool is not installed (tools/deps.sh windows)" >&2; exit 1; }
done
show=$build/demo/plovdemo.exe
saver=$build/demo/plovdemo.scr
if [ ! -f "$show" ] || [ ! -f "$saver" ]; then
    echo "winsaver_cpu: no $show or $saver (tools/windows.sh first)" >&2
    exit 1
fi

tmp=$(mktemp -d)
xvfb=""
running=""
cleanup() {
    [ -n "$running" ] && kill "$running" 2>/dev/null
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1; wineserver -w; }
wineserver -k 2>/dev/null || true

# Clock ticks of user and system time of process $1 so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU ticks the program spends in MEASURE seconds, once it has settled.
measure() {
    wine "$@" >/dev/null 2>&1 &
    running=$!
    sleep "$settle"
    local before
    before=$(ticks "$running")
    sleep "$seconds"
    echo $(($(ticks "$running") - before))
    kill "$running" 2>/dev/null
    wait "$running" 2>/dev/null || true
    running=""
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}

hz=$(getconf CLK_TCK)
for round in $(seq "$rounds"); do
    window=$(measure "$show" --mute)
    full=$(measure "$saver" /s)
    python3 -c "import sys; w, s, hz, t = map(int, sys.argv[1:5]); print(f'round {sys.argv[5]}: window {w * 100 / hz / t:.1f}% of a core, /s {s * 100 / hz / t:.1f}%, ratio {s / max(w, 1):.2f}')" \
        "$window" "$full" "$hz" "$seconds" "$round"
done
