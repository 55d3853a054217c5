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

# Whether process $1 is still this script's own child (running, or ended and
# not yet reaped). A process number alone does not say: with 32768 of them
# (kernel.pid_max) a busy machine goes through them in a minute, so the number
# of a program that has ended soon names another process, another check's X
# server among them, that a wait would wait on and a kill would kill.
ours() {
    local stat ppid
    [ -n "$1" ] && stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    read -r _ ppid _ <<<"${stat##*) }"  # past the command name, which may hold spaces
    [ "$ppid" = "$$" ]
}

cleanup() {
    ours "$pid" && kill -KILL "$pid" 2>/dev/null
    stopHelpers
    ours "$xvfb" && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for f in "${failFiles[@]}"; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -n 20; done
    exit 1
}

# What a program that should have ended is doing: each thread's kernel wait
# and, with gdb, every thread's stack. Printed before the failure kills it,
# so that a hang seen once in CI shows where it waits.
stuck() {
    local task
    echo "the program (pid $pid) is still running:"
    for task in /proc/"$pid"/task/*; do
        echo "  thread ${task##*/} $(tr -d '\0' <"$task/comm" 2>/dev/null): state $(awk '{print $3}' "$task/stat" 2>/dev/null)," \
            "waits in $(cat "$task/wchan" 2>/dev/null)"
        sed 's/^/    /' "$task/stack" 2>/dev/null
    done
    if command -v gdb >/dev/null; then
        timeout 60 gdb -p "$pid" -batch -nx -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)' | sed 's/^/  /'
    else
        echo "  (no gdb: no user-space stacks)"
    fi
}

# Waits up to $1 seconds for the program to end; sets status.
status=""
waitExit() {
    local tenths=$(($1 * 10))
    while ours "$pid" && [ "$tenths" -gt 0 ]; do sleep 0.1; tenths=$((tenths - 1)); done
    ours "$pid" && { stuck; fail "still running after $1 s"; }
    wait "$pid"
    # shellcheck disable=SC2034  # read by the sourcing script
    status=$?
    pid=""
}

# Milliseconds from $1 (a time in milliseconds, taken before the event) to
# the program's end, which must come within $2 s; sets status.
elapsedEnd() {
    local start=$1 limit=$2
    while ours "$pid" && [ $(($(date +%s%N) / 1000000 - start)) -lt $((limit * 1000)) ]; do sleep 0.02; done
    ours "$pid" && { stuck; fail "still running $limit s after the event"; }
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
        ours "$pid" || fail "ended before printing \"$1\""
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# waitUntil SECONDS MESSAGE COMMAND...: runs the command every tenth of a
# second until it succeeds, and fails with the message once the seconds are
# over. On a loaded machine what a check looks at (a geometry, a presented
# picture) comes late, so it is waited for, never given a fixed time.
waitUntil() {
    local seconds=$1 what=$2
    local deadline=$((SECONDS + seconds))
    shift 2
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what within $seconds s"
        sleep 0.1
    done
}

# Waits up to $1 seconds for the program's visible window named PLOVDEMO;
# sets window. Each search starts anew, so that one search ended by an X
# error (a window destroyed while it looks) costs a try, not the check; a
# program that ends first fails at once, with its output.
waitWindow() {
    local deadline=$((SECONDS + $1)) found=""
    until [ -n "$found" ]; do
        found=$(xdotool search --onlyvisible --name '^PLOVDEMO$' 2>/dev/null)
        [ -n "$found" ] && break
        ours "$pid" || fail "ended before its window was visible"
        [ "$SECONDS" -lt "$deadline" ] || fail "no visible window named PLOVDEMO within $1 s"
        sleep 0.2
    done
    window=${found%%$'\n'*}  # the first, if several
}

# Starts an Xvfb of W x H x 24 on a free display, which it names itself, and
# exports DISPLAY. Without -noreset the server starts over each time its last
# client leaves (the first check's xprop, a show that ended), and refuses the
# next one that comes while it does: on a loaded machine, the program of the
# check ("x11 not available").
startXvfb() {
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    for _ in $(seq 600); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start within 60 s"; }
    DISPLAY=:$(head -n 1 "$tmp/display")
    export DISPLAY
}

# On a loaded machine the server may name its display before a client can
# connect: waits until one can.
connects() { xprop -root -len 1 _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
waitConnect() { waitUntil 60 "no client could connect to the X server" connects; }

# The client area's geometry WxH+X+Y of window, in screen pixels.
clientGeometry() {
    xwininfo -id "${window:?}" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} /Width/{w=$2} /Height/{h=$2}
        END{gsub(/ /,"",x); gsub(/ /,"",y); gsub(/ /,"",w); gsub(/ /,"",h); print w "x" h "+" x "+" y}'
}

# Waits up to 30 s for window's client area to fill the screen; sets geometry.
geometry=""
isFullscreen() {
    geometry=$(clientGeometry)
    [ "$geometry" = "${screenW:?}x${screenH:?}+0+0" ]
}
waitFullscreen() {
    local deadline=$((SECONDS + 30))
    until isFullscreen; do
        [ "$SECONDS" -lt "$deadline" ] || fail "fullscreen client area $geometry, want ${screenW}x${screenH}+0+0"
        sleep 0.1
    done
}

# The pixels of a rectangle of the screen are all magenta: the probe's mark.
# Waits up to 30 s for the probe to present the frame that draws it.
markShown() {
    python3 "$here/xclient.py" grab "$@" "$tmp/mark.ppm" || return 1
    python3 - "$tmp/mark.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read().split(maxsplit=4)[4]
sys.exit(0 if data == b"\xff\x00\xff" * (len(data) // 3) else 1)
PY
}
checkMark() { waitUntil 30 "no pointer mark at ($*)" markShown "$@"; }

# pausedPicture "X Y W H" HASHES PICTURE-ARGUMENT...: pauses the show with
# the pointer off its picture and waits up to 60 s for that rectangle of the
# screen to be one of the recorder's frames in HASHES (picture.py, given the
# remaining arguments); sets frame. The pause can catch a frame drawn before
# the pointer left, or presented while the screen was read: then the show
# goes on until it presents another frame, and pauses again. The sourcing
# script defines key (its way of typing keys into the window).
frame=""
# shellcheck disable=SC2034  # frame is read by the sourcing script
pausedPicture() {
    local area deadline=$((SECONDS + 60)) hashes=$2
    read -r -a area <<<"$1"
    shift 2
    python3 "$here/xclient.py" warp 0 0
    key p
    until python3 "$here/xclient.py" grab "${area[@]}" "$tmp/shot.ppm" &&
        frame=$(python3 "$here/picture.py" "$tmp/shot.ppm" "$hashes" "$@" 2>"$tmp/picture.log"); do
        [ "$SECONDS" -lt "$deadline" ] || { cat "$tmp/picture.log"; fail "the screen is not the recorder's frame"; }
        key p
        waitUntil 30 "the show presented no new frame" screenChanged "${area[@]}"
        key p
    done
}
screenChanged() {
    python3 "$here/xclient.py" grab "$@" "$tmp/next.ppm" && ! cmp -s "$tmp/shot.ppm" "$tmp/next.ppm"
}

# The file $1 holds at least $2 bytes: what a sound device has played so far.
played() { [ -f "$1" ] && [ "$(stat -c %s "$1")" -ge "$2" ]; }

floorDiv() { python3 -c "print($1 // $2)"; }
