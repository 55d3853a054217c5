#!/usr/bin/env bash
# x11.sh CHECK PROGRAM [probe] -- runs PROGRAM in a real window on its own Xvfb
# (no window manager) and checks one behaviour. "probe" marks the host probe,
# which also reports the keys and pointer positions it sees on standard output.
# Exit 77 (skipped) when a tool is missing, unless CI=true, where that fails.
set -uo pipefail
check=$1
program=$2
kind=${3:-show}
here=$(cd "$(dirname "$0")" && pwd)
screenW=1279  # odd sizes: the extra pixel of centring goes right and down
screenH=1023

missing() {
    if [ "${CI:-}" = true ]; then echo "FAIL: $1 is not installed"; exit 1; fi
    echo "skipped: $1 is not installed"
    exit 77
}
for tool in Xvfb xwininfo xdotool python3; do command -v "$tool" >/dev/null || missing "$tool"; done

tmp=$(mktemp -d)
out=$tmp/stdout
err=$tmp/stderr
xvfb=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for f in "$out" "$err"; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -n 20; done
    exit 1
}

# Waits up to $1 seconds for the program to end; sets status.
status=""
waitExit() {
    local tenths=$(($1 * 10))
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do sleep 0.1; tenths=$((tenths - 1)); done
    kill -0 "$pid" 2>/dev/null && fail "still running after $1 s"
    wait "$pid"
    status=$?
    pid=""
}

# Waits up to $2 seconds for a line of the program's output matching $1.
waitOutput() {
    local tenths=$(($2 * 10))
    until grep -qx -- "$1" "$out"; do
        [ "$tenths" -gt 0 ] || fail "no output line \"$1\" within $2 s"
        kill -0 "$pid" 2>/dev/null || fail "ended before printing \"$1\""
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

if [ "$check" = nodisplay ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$tmp" SDL_AUDIODRIVER=dummy \
        "$program" >"$out" 2>"$err" &
    pid=$!
    waitExit 20
    [ "$status" -eq 1 ] || fail "status $status without a display, want 1"
    [ "$(grep -c . "$err")" -eq 1 ] || fail "want exactly one line on standard error"
    grep -qi display "$err" || fail "the line does not name the missing display"
    echo "ok: $(cat "$err")"
    exit 0
fi

Xvfb -displayfd 3 -screen 0 ${screenW}x${screenH}x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(head -n 1 "$tmp/display")
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

# A script's background jobs start with SIGINT ignored; the program must get
# it the way Ctrl+C in a terminal delivers it.
audio=$tmp/audio.raw
if [ "$check" = audio ]; then
    env --default-signal=INT SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$program" >"$out" 2>"$err" &
else
    env --default-signal=INT SDL_AUDIODRIVER=dummy "$program" >"$out" 2>"$err" &
fi
pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$' 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no visible window named PLOVDEMO"

# Client area: 256x256, centred on the screen.
wantX=$(((screenW - 256) / 2))
wantY=$(((screenH - 256) / 2))
geometry=""
for _ in $(seq 50); do
    info=$(xwininfo -id "$window")
    geometry=$(awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} /Width/{w=$2} /Height/{h=$2}
                        END{gsub(/ /,"",x); gsub(/ /,"",y); gsub(/ /,"",w); gsub(/ /,"",h); print w "x" h "+" x "+" y}' <<<"$info")
    [ "$geometry" = "256x256+$wantX+$wantY" ] && break
    sleep 0.1
done

case "$check" in
window)
    [ "$geometry" = "256x256+$wantX+$wantY" ] || fail "client area $geometry, want 256x256+$wantX+$wantY"
    kill -INT "$pid"  # an interrupt closes the window like the user does
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after SIGINT, want 0"
    ;;
keys)
    xdotool windowfocus --sync "$window"
    python3 "$here/xclient.py" warp $((wantX + 128)) $((wantY + 128))
    if [ "$kind" = probe ]; then
        # Shift+A is the letter A; Shift itself and a function key have no character.
        xdotool key --delay 120 a shift+a F1 space
        waitOutput "key 32" 10
        got=$(grep '^key' "$out" | tr '\n' ' ')
        [ "$got" = "key 65 key 0 key 65 key 0 key 32 " ] || fail "keys seen: $got"
        # A held key repeats, and every repeat is a press of its own.
        xdotool keydown b
        sleep 1.5
        xdotool keyup b
        sleep 0.3
        [ "$(grep -cx 'key 66' "$out")" -ge 3 ] || fail "a held B gave $(grep -cx 'key 66' "$out") presses"
    else
        # Next part, 60 and back to 30 frames per second, rate overlay, pause and on.
        xdotool key --delay 100 space 6 5 8 p p
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || fail "ended before Escape"
    fi
    xdotool key Escape
    waitExit 120
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    if [ "$kind" = probe ]; then grep -qx faded "$out" || fail "ended without the fade"; fi
    ;;
close)
    python3 "$here/xclient.py" close "$window"
    waitExit 3
    [ "$status" -eq 0 ] || fail "status $status after WM_DELETE_WINDOW, want 0"
    if [ "$kind" = probe ]; then ! grep -qx faded "$out" || fail "closing faded out"; fi
    ;;
pointer)
    python3 "$here/xclient.py" warp $((wantX + 10)) $((wantY + 20))
    waitOutput "pointer 10 20" 5
    python3 "$here/xclient.py" warp 3 4
    waitOutput "pointer $((3 - wantX)) $((4 - wantY))" 5
    # Pointer motion never queues ahead of a key: the pump takes one message
    # a frame, so 400 queued moves would hold the key back for seconds.
    xdotool windowfocus --sync "$window"
    python3 "$here/xclient.py" warp $((wantX + 50)) $((wantY + 50)) 200
    xdotool key space
    waitOutput "key 32" 1
    ;;
audio)
    # A second and a bit of what the device played.
    for _ in $(seq 300); do
        [ -f "$audio" ] && [ "$(stat -c %s "$audio")" -ge 100000 ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -INT "$pid"
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after SIGINT, want 0"
    whole=""
    [ "$kind" = probe ] && whole=--whole  # the probe never plays anything else
    python3 "$here/noise.py" "$audio" $whole || fail "the sound played is not the start-up noise"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
