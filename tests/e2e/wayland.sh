#!/usr/bin/env bash
# wayland.sh CHECK PROGRAM -- runs the show on native Wayland: weston on its
# X11 backend, nested in its own Xvfb (which gives it a seat), and PROGRAM
# with SDL_VIDEODRIVER=wayland and no DISPLAY, so no Xwayland can serve it.
#   keys   the show starts, takes keys (pause, on, next part) and ends with
#          status 0 on Escape, with nothing on standard error
#   lost   the compositor dies under the show: one line, status 1
# Keys reach the show the way a user's do: typed into weston's X11 window.
# Exit 77 (skipped) when a tool is missing, unless CI=true, where that fails.
set -uo pipefail
check=$1
program=$2

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
for tool in Xvfb weston xdotool xprop; do command -v "$tool" >/dev/null || missing "$tool"; done

chmod 700 "$tmp"  # the compositor's runtime folder
failFiles+=("$tmp/weston.log")
compositor=""
stopHelpers() { ours "$compositor" && kill "$compositor" 2>/dev/null && wait "$compositor" 2>/dev/null; }

startXvfb 1280 1024
waitConnect

XDG_RUNTIME_DIR=$tmp weston --backend=x11-backend.so --socket=plovdemo-test --idle-time=0 \
    --width=1024 --height=768 >"$tmp/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do [ -S "$tmp/plovdemo-test" ] && break; sleep 0.1; done
[ -S "$tmp/plovdemo-test" ] || fail "weston did not start"

# A sanitizer build's program keeps its memory checks but not the leak check
# at exit: SDL's Wayland path and what it loads and unloads again (libdecor's
# plugin with fontconfig, Mesa's EGL driver) leave memory that is not ours to
# free, in libraries already gone when the check names them. The X11 checks
# and the suites keep the leak check. Other builds ignore the variable.
leaks=(ASAN_OPTIONS="detect_leaks=0")
env -u DISPLAY XDG_RUNTIME_DIR="$tmp" WAYLAND_DISPLAY=plovdemo-test SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
    "${leaks[@]}" "$program" >"$out" 2>"$err" &
pid=$!
sleep 3  # start-up, on the compositor's screen
ours "$pid" || fail "the show ended on Wayland"
# The pointer over weston's output window in the X server, which without a
# window manager then gets the keys. No click: weston's shell places a new
# window where it likes and has already given it the keyboard, and a click
# beside it, on the desktop, would take the keyboard away.
xdotool mousemove 512 384
sleep 0.5

case "$check" in
keys)
    xdotool key --delay 200 p p space
    sleep 0.5
    ours "$pid" || fail "ended before Escape"
    # On a loaded machine the window may still be in start-up: Escape again
    # until the fade-out has begun.
    for _ in $(seq 10); do
        xdotool mousemove 512 384 key Escape
        for _ in $(seq 20); do ours "$pid" || break 2; sleep 0.1; done
    done
    waitExit 60
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    [ ! -s "$err" ] || fail "messages on standard error"
    ;;
lost)
    kill -KILL "$compositor"
    wait "$compositor" 2>/dev/null
    compositor=""
    waitExit 5
    [ "$status" -eq 1 ] || fail "status $status after the compositor went, want 1"
    if [ "$(grep -c . "$err")" -ne 1 ] || ! grep -q '^plovdemo: lost the display: ' "$err"; then
        fail "want one line \"plovdemo: lost the display: ...\" on standard error"
    fi
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "ok: wayland $check"
