#!/usr/bin/env bash
# saver.sh CHECK PROGRAM [PROBE] -- plovdemo as a screensaver's hack on its own
# Xvfb: drawing into a window another client made (a Python Xlib client here,
# the XScreenSaver daemon in the last check), and ending as a hack ends.
#   window        --window-id: exact blocks at the largest whole scale, after a
#                 resize too; SIGTERM ends it with status 0 within a second; a
#                 video driver that cannot take the window says so
#   small         the host probe (PROBE) in windows smaller than the picture: an
#                 exact fraction of it; unmapped, mapped again, destroyed while
#                 unmapped: status 0
#   environment   XSCREENSAVER_WINDOW with --root and --sound; the window's
#                 destruction ends it with status 0
#   root          --root: the root window
#   values        bad window ids: one line and status 2, never anything run
#   xscreensaver  the real daemon runs it from its programs list, as a user
#                 other than root (the daemon starts no hack as root), the
#                 show added to the user's file by --install-saver and taken
#                 out by --uninstall-saver, the rest of the file as it was
#   newuser       --install-saver without a file: XScreenSaver's own list
#                 with the show first, the daemon's hack 1; not through a link
#   E2E_RECORDER=PATH   plovdemo-capture, whose frames the screenshots must match
# Exit 77 (skipped) when a tool is missing, unless CI=true, where that fails.
# shellcheck disable=SC2015
set -uo pipefail
check=$1
program=$2
probe=${3:-}
recorder=${E2E_RECORDER:-}
screenW=1279
screenH=1023

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
tools=(Xvfb xwininfo xdotool python3)
case "$check" in xscreensaver|newuser) tools+=(xscreensaver xscreensaver-command setpriv) ;; esac
for tool in "${tools[@]}"; do command -v "$tool" >/dev/null || missing "$tool"; done
[ -n "$recorder" ] || missing "the recorder (E2E_RECORDER)"

owner=""  # the client that made the window
daemon=""
stopHelpers() {
    ours "$daemon" && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
    ours "$owner" && kill "$owner" 2>/dev/null && wait "$owner" 2>/dev/null
}

# The values are refused before any display is asked: none here.
if [ "$check" = values ]; then
    marker=$tmp/ran
    run() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 20 "$@" >"$out" 2>"$err"; }
    bad=("" abc -1 0 0x 0x0 12x 1e3 "+5" " 5" 0x100000000 4294967296 99999999999999999999999 "0x1 " "\$(touch $marker)")
    for value in "${bad[@]}"; do
        for way in option environment; do
            if [ "$way" = option ]; then
                [ -n "$value" ] || continue  # an empty option value is a missing one, as everywhere
                run "$program" --window-id "$value"
            else
                [ -n "$value" ] || continue  # an empty XSCREENSAVER_WINDOW names nothing (see below)
                run env XSCREENSAVER_WINDOW="$value" "$program" --root
            fi
            status=$?
            [ "$status" -eq 2 ] || fail "status $status for '$value' by $way, want 2"
            [ "$(grep -c . "$err")" -eq 1 ] && grep -q '^plovdemo: ' "$err" || fail "'$value' by $way: not one line"
            [ ! -s "$out" ] || fail "'$value' by $way wrote to standard output"
        done
    done
    run "$program" --window-id
    [ $? -eq 2 ] && [ "$(grep -c . "$err")" -eq 1 ] || fail "--window-id without a value: not one line and status 2"
    [ ! -e "$marker" ] || fail "a window id was run as a command"
    # Without a display a good id cannot be looked up: the window cannot show.
    run "$program" --window-id 0x200001
    status=$?
    [ "$status" -eq 1 ] && [ "$(grep -c . "$err")" -eq 1 ] && grep -qi display "$err" ||
        fail "no display: status $status, want 1 and one line naming the display"
    # An empty XSCREENSAVER_WINDOW is no window: the show as ever, here
    # without a display.
    run env XSCREENSAVER_WINDOW= "$program"
    [ $? -eq 1 ] && grep -q 'cannot show the window' "$err" || fail "an empty XSCREENSAVER_WINDOW named a window"
    startXvfb "$screenW" "$screenH"
    waitConnect
    for value in 0x1fffffff 536870911; do  # no such window on a fresh server
        SDL_AUDIODRIVER=dummy timeout 20 "$program" --window-id "$value" >"$out" 2>"$err"
        status=$?
        [ "$status" -eq 2 ] && [ "$(grep -c . "$err")" -eq 1 ] && grep -q "no window 0x1fffffff" "$err" ||
            fail "window $value that does not exist: status $status, want 2 and one line"
    done
    echo "ok: values"
    exit 0
fi

"$recorder" --frames 3000 --frame-hashes "$tmp/hashes" || fail "the recorder failed"
startXvfb "$screenW" "$screenH"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
waitConnect
python3 "$here/xclient.py" warp 0 0  # off every picture, as the recorder's pointer is

# Makes a W x H window at (X, Y), owned by a client that stays; sets window.
window=""
makeWindow() {
    python3 "$here/xclient.py" create "$@" >"$tmp/window" &
    owner=$!
    for _ in $(seq 100); do [ -s "$tmp/window" ] && break; sleep 0.1; done
    window=$(cat "$tmp/window")
    [ -n "$window" ] || fail "no window was made"
}

# Waits up to 60 s until the rectangle "X Y W H" of the screen holds the
# recorder's picture at (PX, PY) relative to it, every pixel a SCALE x SCALE
# block, black around: picture.py's arguments after the shot. With --probe,
# shrunk.py's instead (PX PY SHRINK).
waitPicture() {
    local area=("$1" "$2" "$3" "$4") checker=(python3 "$here/picture.py" "$tmp/shot.ppm" "$tmp/hashes")
    shift 4
    if [ "$1" = --probe ]; then checker=(python3 "$here/shrunk.py" "$tmp/shot.ppm"); shift; fi
    for _ in $(seq 120); do
        kill -0 "$pid" 2>/dev/null || fail "ended before showing its picture"  # the daemon's child, in one check
        python3 "$here/xclient.py" grab "${area[@]}" "$tmp/shot.ppm"
        "${checker[@]}" "$@" >"$tmp/match" 2>"$tmp/mismatch" && { echo "shown: $(cat "$tmp/match")"; return; }
        sleep 0.5
    done
    fail "not the picture at ($*) of area ${area[*]}: $(cat "$tmp/mismatch")"
}

# The program's end within $1 s from now; sets status.
endsWithin() { elapsedEnd "$(($(date +%s%N) / 1000000))" "$1"; }

# The daemon's user (the daemon starts no hack as root), its home, and a
# plovdemo on its PATH that notes how the daemon's SIGTERM ends it; as runs
# a command as that user there.
user=nobody
home=$tmp/home
as() { setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups env HOME="$home" PATH="$home/bin:$PATH" "$@"; }
daemonUser() {
    mkdir -p "$home/bin"
    cat >"$home/bin/plovdemo" <<HACK
#!/bin/sh
# Notes the program's pid, when SIGTERM arrives (passing it on), and the status.
"$program" "\$@" &
child=\$!
echo \$child >"$home/pid"
trap 'date +%s%N >"$home/term"; kill -TERM \$child' TERM
wait \$child
status=\$?
# A SIGTERM ends the first wait; the second has the program's own status.
if [ -e "$home/term" ]; then wait \$child; status=\$?; fi
echo "\$status \$(date +%s%N)" >"$home/status.part"
mv "$home/status.part" "$home/status"
HACK
    chmod 755 "$home/bin/plovdemo"
    chmod 755 "$tmp"
    chown -R "$user" "$home"
    as test -x "$program" || fail "$user cannot run $program (a folder on its path is closed to others)"
}

# saverList OPTION LINE: plovdemo OPTION as the user ends with status 0 and
# one line on standard output matching LINE, none on standard error.
saverList() {
    as "$program" "$1" >"$out" 2>"$err"
    status=$?
    [ "$status" -eq 0 ] && [ "$(grep -c . "$out")" -eq 1 ] && grep -q -- "$2" "$out" && [ ! -s "$err" ] ||
        fail "$1: status $status and '$(cat "$out")', want 0 and a line matching '$2'"
}

# daemonRuns COMMAND...: the daemon started as the user, told to blank the
# screen (xscreensaver-command COMMAND), runs plovdemo, whose picture fills
# the screen in exact blocks; deactivated, the hack ends with status 0
# within a second of the daemon's SIGTERM.
daemonRuns() {
    as xscreensaver --no-splash --verbose >"$tmp/daemon.log" 2>&1 &
    daemon=$!
    failFiles+=("$tmp/daemon.log")
    for _ in $(seq 100); do as xscreensaver-command -version >/dev/null 2>&1 && break; sleep 0.1; done
    as xscreensaver-command "$@" >/dev/null || fail "xscreensaver-command $* failed"
    for _ in $(seq 300); do [ -s "$home/pid" ] && break; sleep 0.1; done
    [ -s "$home/pid" ] || fail "the daemon did not start plovdemo"
    pid=$(cat "$home/pid")
    waitPicture 0 0 "$screenW" "$screenH" 255 127 3 --black
    pid=""  # not ours to wait for: the daemon's
    as xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
    for _ in $(seq 600); do [ -s "$home/status" ] && break; sleep 0.1; done
    [ -s "$home/status" ] || fail "the hack did not end within a minute of the deactivation"
    local status ended term took
    read -r status ended <"$home/status"
    term=$(cat "$home/term" 2>/dev/null || echo 0)
    [ "$status" -eq 0 ] || fail "the hack ended with status $status, want 0"
    [ "$term" -gt 0 ] || fail "the hack ended without the daemon's SIGTERM"
    took=$(((ended - term) / 1000000))
    echo "ended $took ms after the daemon's SIGTERM"
    [ "$took" -lt 1000 ] || fail "the hack took $took ms to end after SIGTERM, want less than a second"
    kill "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null
    daemon=""
}

audio=$tmp/audio.raw
sound=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio")
case "$check" in
window)
    makeWindow 100 50 700 600
    # A video driver that cannot take another program's window says so.
    env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 "$program" --window-id "$window" >"$out" 2>"$err"
    status=$?
    [ "$status" -eq 1 ] && [ "$(grep -c . "$err")" -eq 1 ] && grep -q "^plovdemo: cannot draw into window $window: " "$err" ||
        fail "SDL's dummy driver: status $status, want 1 and one line that it cannot draw into the window"
    env "${sound[@]}" "$program" --window-id "$window" >"$out" 2>"$err" &
    pid=$!
    waitPicture 100 50 700 600 94 44 2 --black
    xdotool windowsize "$window" 900 800  # scale 3, a 768-pixel picture
    waitPicture 100 50 900 800 66 16 3 --black
    kill -TERM "$pid"
    endsWithin 1
    [ "$status" -eq 0 ] || fail "status $status after SIGTERM, want 0"
    [ ! -e "$audio" ] || fail "opened the sound device without --sound"
    [ "$(errorLines)" -eq 0 ] || fail "messages on standard error"
    ;;
small)
    [ -n "$probe" ] || fail "small needs the host probe"
    makeWindow 100 50 300 200  # 1/2: 128 pixels
    env "${sound[@]}" "$probe" --window-id "$window" >"$out" 2>"$err" &
    pid=$!
    waitPicture 100 50 300 200 --probe 86 36 2
    xdotool windowsize "$window" 100 90  # 1/3: 85 pixels, the last column and row left out
    waitPicture 100 50 100 90 --probe 7 2 3
    # Out of sight it waits, and shows the picture again when it is back.
    xdotool windowunmap --sync "$window"
    xdotool windowmap --sync "$window"
    waitPicture 100 50 100 90 --probe 7 2 3
    xdotool windowunmap --sync "$window"
    xdotool windowclose "$window"  # destroyed while it waits unseen
    endsWithin 3
    [ "$status" -eq 0 ] || fail "status $status after the window was destroyed, want 0"
    [ "$(errorLines)" -eq 0 ] || fail "messages on standard error"
    ;;
environment)
    makeWindow 20 30 600 520
    env "${sound[@]}" XSCREENSAVER_WINDOW="$window" "$program" --root --sound >"$out" 2>"$err" &
    pid=$!
    waitPicture 20 30 600 520 44 4 2 --black
    for _ in $(seq 100); do [ -s "$audio" ] && break; sleep 0.1; done
    [ -s "$audio" ] || fail "--sound played nothing"
    xdotool windowclose "$window"
    endsWithin 3
    [ "$status" -eq 0 ] || fail "status $status after the window was destroyed, want 0"
    [ "$(errorLines)" -eq 0 ] || fail "messages on standard error"
    ;;
root)
    env "${sound[@]}" "$program" --root >"$out" 2>"$err" &
    pid=$!
    waitPicture 0 0 "$screenW" "$screenH" 255 127 3 --black
    kill -TERM "$pid"
    endsWithin 1
    [ "$status" -eq 0 ] || fail "status $status after SIGTERM, want 0"
    [ "$(errorLines)" -eq 0 ] || fail "messages on standard error"
    ;;
xscreensaver)
    # A user's file (with the settings the check needs), the show added to
    # it by --install-saver; the daemon's fixed choice (mode one, the first
    # hack) is then the show.
    daemonUser
    cat >"$home/.xscreensaver" <<'XSS'
timeout:	0:30:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		one
selected:	0
programs:								      \
		maze --root				    \n\
XSS
    chown "$user" "$home/.xscreensaver"
    cp "$home/.xscreensaver" "$tmp/before"
    saverList --install-saver '^plovdemo: added the show to '"$home"'/\.xscreensaver; pick PLOVDEMO in xscreensaver-settings$'
    daemonRuns -activate
    saverList --uninstall-saver '^plovdemo: took the show out of '"$home"'/\.xscreensaver$'
    cmp -s "$tmp/before" "$home/.xscreensaver" || fail "--uninstall-saver did not give back the file as it was"
    ;;
newuser)
    # No file yet: --install-saver starts one from XScreenSaver's own list,
    # with the show first, which the daemon then runs as its first hack.
    daemonUser
    ln -s "$tmp/elsewhere" "$home/.xscreensaver"  # a link is not changed: one line, status 1
    as "$program" --install-saver >"$out" 2>"$err"
    status=$?
    [ "$status" -eq 1 ] && [ "$(grep -c . "$err")" -eq 1 ] && [ ! -s "$out" ] && [ -L "$home/.xscreensaver" ] &&
        [ ! -e "$tmp/elsewhere" ] || fail "a linked .xscreensaver: status $status, want 1, one line and the link left"
    rm "$home/.xscreensaver"
    saverList --install-saver '^plovdemo: added the show to '"$home"'/\.xscreensaver; pick PLOVDEMO in xscreensaver-settings$'
    [ "$(stat -c %U "$home/.xscreensaver")" = "$user" ] || fail "the new .xscreensaver is not the user's own"
    cp "$home/.xscreensaver" "$tmp/added"
    saverList --install-saver 'lists the show already'
    cmp -s "$tmp/added" "$home/.xscreensaver" || fail "a second --install-saver changed the file"
    daemonRuns -select 1
    saverList --uninstall-saver '^plovdemo: took the show out of '
    # What is left is XScreenSaver's own list, as its app-defaults hold it.
    { printf 'programs:'; sed -n '/^\*programs:/,/[^\\]$/p' /etc/X11/app-defaults/XScreenSaver | sed '1s/^\*programs://'; } \
        >"$tmp/system"
    cmp -s "$tmp/system" "$home/.xscreensaver" || fail "--uninstall-saver left another list than XScreenSaver's own"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
