# common.sh -- what the window checks (x11.sh, wayland.sh, wine.sh, saver.sh) share:
# a scratch folder with the program's standard output and error, the failure
# report, the waits on the program, an Xvfb of its own and the cleanup at exit.
# Sourced, never run. The sourcing script sets pid to the program it starts,
# window to its X window and screenW, screenH to the Xvfb's size for the
# window functions, and redefines stopHelpers (empty here) to stop whatever
# else it started before the X server goes.
# shellcheck shell=bash

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)  # this folder, of the helper scripts

# Exit 77 (skipped) when a tool is missing, unless CI=true, where that fails.
missing() {
    if [ "${CI:-}" = true ]; then echo "FAIL: $1 is not installed"; exit 1; fi
    echo "skipped: $1 is not installed"
    exit 77
}

tmp=$(mktemp -d)
out=$tmp/stdout
err=$tmp/stderr
failFiles=("$out" "$err")  # shown, their last lines, by fail
xvfb=""
pid=""
stopHelpers() { :; }
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    stopHelpers
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for f in "${failFiles[@]}"; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -n 20; done
    exit 1
}

# Waits up to $1 seconds for the program to end; sets status.
status=""
waitExit() {
    local tenths=$(($1 * 10))
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do sleep 0.1; tenths=$((tenths - 1)); done
    kill -0 "$pid" 2>/dev/null && fail "still running after $1 s"
    wait "$pid"
    # shellcheck disable=SC2034  # read by the sourcing script
    status=$?
    pid=""
}

# Milliseconds from $1 (a time in milliseconds, taken before the event) to
# the program's end, which must come within $2 s; sets status.
elapsedEnd() {
    local start=$1 limit=$2
    while kill -0 "$pid" 2>/dev/null && [ $(($(date +%s%N) / 1000000 - start)) -lt $((limit * 1000)) ]; do sleep 0.02; done
    kill -0 "$pid" 2>/dev/null && fail "still running $limit s after the event"
    wait "$pid"
    # shellcheck disable=SC2034  # read by the sourcing script
    status=$?
    pid=""
    echo "ended in $(($(date +%s%N) / 1000000 - start)) ms"
}

# Lines on standard error besides the notices of SDL's disk audio driver.
errorLines() { grep -v '^CRITICAL: ' "$err" | grep -c .; }

# Waits up to $2 seconds for a line of the program's output matching $1
# (Windows line ends read as Unix ones).
waitOutput() {
    local tenths=$(($2 * 10))
    until grep -qx -- "$1" <<<"$(tr -d '\r' <"$out")"; do
        [ "$tenths" -gt 0 ] || fail "no output line \"$1\" within $2 s"
        kill -0 "$pid" 2>/dev/null || fail "ended before printing \"$1\""
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# Starts an Xvfb of W x H x 24 on a free display, which it names itself, and
# exports DISPLAY.
startXvfb() {
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
    DISPLAY=:$(head -n 1 "$tmp/display")
    export DISPLAY
}

# On a loaded machine the server may name its display before a client can
# connect: waits until one can.
waitConnect() {
    for _ in $(seq 100); do xprop -root -len 1 _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break; sleep 0.1; done
}

# The client area's geometry WxH+X+Y of window, in screen pixels.
clientGeometry() {
    xwininfo -id "${window:?}" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} /Width/{w=$2} /Height/{h=$2}
        END{gsub(/ /,"",x); gsub(/ /,"",y); gsub(/ /,"",w); gsub(/ /,"",h); print w "x" h "+" x "+" y}'
}

# Waits up to 5 s for window's client area to fill the screen; sets geometry.
geometry=""
waitFullscreen() {
    : "${screenW:?}" "${screenH:?}"
    for _ in $(seq 50); do
        geometry=$(clientGeometry)
        [ "$geometry" = "${screenW}x${screenH}+0+0" ] && return
        sleep 0.1
    done
    fail "fullscreen client area $geometry, want ${screenW}x${screenH}+0+0"
}

# The pixels of a rectangle of the screen are all magenta: the probe's mark.
checkMark() {
    python3 "$here/xclient.py" grab "$@" "$tmp/mark.ppm"
    python3 - "$tmp/mark.ppm" <<'PY' || fail "no pointer mark at ($*)"
import sys
data = open(sys.argv[1], "rb").read().split(maxsplit=4)[4]
sys.exit(0 if data == b"\xff\x00\xff" * (len(data) // 3) else 1)
PY
}

floorDiv() { python3 -c "print($1 // $2)"; }
