#!/usr/bin/env bash
# x11.sh CHECK PROGRAM [probe] -- runs PROGRAM in a real window on its own Xvfb
# and checks one behaviour. "probe" marks the host probe, which also reports
# the keys and pointer positions it sees on standard output.
#   E2E_WM=openbox      run under that window manager (default: none)
#   E2E_RECORDER=PATH   plovdemo-capture, whose frames the screenshots must match
#   E2E_SOUNDS=PATH     startsounds, the show's first sounds for the audio checks
#   E2E_VERSION=X.Y     the version plovdemo --version must print
#   E2E_SECONDS=S       how long the restarts check plays (default 30)
# Exit 77 (skipped) when a tool is missing, unless CI=true, where that fails.
# `check && check || fail` is meant throughout: fail runs when either check fails.
# shellcheck disable=SC2015
set -uo pipefail
check=$1
program=$2
kind=${3:-show}
wm=${E2E_WM:-}
recorder=${E2E_RECORDER:-}
screenW=1279  # odd sizes: the extra pixel of centring goes right and down
screenH=1023
args=()
case "$check" in
scale|pointer3) args=(--scale 3) ;;
scaleauto) args=(--scale auto) ;;  # 80% of 1023 holds three times 256
scalefit) args=(--scale 8 --mute) ;;  # 1023 holds three times 256, not four
mute) args=(--mute) ;;
volume) args=(--volume 6) ;;
gentle) args=(--gentle --scene ball) ;;
fullscreen) args=(--fullscreen) ;;
minimise) args=(--presents) ;;
esac
case "$check" in
fullscreen|f11|togglefullscreen) screenW=1101; screenH=701 ;;  # fullscreen at scale 2, not the window's 1 or 3
esac

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
tools=(Xvfb xwininfo xdotool xprop python3)
[ -n "$wm" ] && tools+=("$wm")
[ "$check" = maximise ] && tools+=(wmctrl)
for tool in "${tools[@]}"; do command -v "$tool" >/dev/null || missing "$tool"; done

manager=""
reader=""  # the sound FIFO's reader of the soundgone check
stopHelpers() {
    ours "$reader" && kill "$reader" 2>/dev/null
    ours "$manager" && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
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

# The command line is read before any window: without a display, a window
# would end with status 1.
if [ "$check" = cli ]; then
    run() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 20 "$program" "$@" >"$out" 2>"$err"; }
    run --help
    status=$?
    [ "$status" -eq 0 ] || fail "status $status for --help, want 0"
    grep -q '^usage: plovdemo' "$out" && grep -q -- '--scale' "$out" && grep -q F11 "$out" ||
        fail "--help does not show the usage, the options and the keys"
    grep -q 'Photosensitivity warning' "$out" && grep -q -- '--gentle' "$out" || fail "--help does not warn of the flashing"
    [ ! -s "$err" ] || fail "--help wrote to standard error"
    # Its key list (and F1's window on Windows) names every row of the show's key table.
    listed=$(sed -n '/^Keys:/,/^$/p' "$out" | sed -E 's/^ +//; s/  .*//; s/ \/ |, /\n/g')
    while IFS=$'\t' read -r row _; do
        [[ -z $row || $row == \#* ]] && continue
        grep -qxF -- "$row" <<<"$listed" || fail "--help's key list lacks the key table's $row"
    done <"$here/../support/keys.tsv"
    run --version
    status=$?
    [ "$status" -eq 0 ] && [ "$(cat "$out")" = "plovdemo ${E2E_VERSION:-}" ] ||
        fail "--version: status $status, printed '$(cat "$out")', want 'plovdemo ${E2E_VERSION:-}'"
    # A value after '=' or as the next word; whole option names only.
    for good in "--scale=2 --version" "--scale 1 --version" "--scale 8 --version" \
                "--scale=auto --mute --fullscreen --version" "--scene ball --version" "--scene=logo --version" \
                "--window-id 0x10 --version" "--root --sound --version" \
                "--gentle --version" "--volume 24 --version" "--volume=-6.5 --version"; do
        read -r -a words <<<"$good"
        run "${words[@]}"
        status=$?
        [ "$status" -eq 0 ] && [ "$(cat "$out")" = "plovdemo ${E2E_VERSION:-}" ] ||
            fail "'$good': status $status, printed '$(cat "$out")'"
    done
    for bad in "--bogus" "--scale 0" "--scale 9" "--scale 2.5" "--scale" "--scale=x" "--mute=yes" "-x" "show" \
               "--full" "--scale 2 show" "--bogus=1" "--scene" "--scene Ball" "--scene=startup" \
               "--window-id" "--window-id=x" "--root=1" "--sound=yes" \
               "--gentle=1" "--volume" "--volume 25" "--volume loud" "--volume=-61" \
               "--install-saver --uninstall-saver" "--install-saver=1" "--uninstall-saver=yes"; do
        read -r -a words <<<"$bad"
        run "${words[@]}"
        status=$?
        [ "$status" -eq 2 ] || fail "status $status for '$bad', want 2"
        [ "$(grep -c . "$err")" -eq 1 ] && grep -q '^plovdemo: ' "$err" || fail "'$bad' does not give one line on standard error"
        [ ! -s "$out" ] || fail "'$bad' wrote to standard output"
    done
    echo "ok: cli"
    exit 0
fi

startXvfb "$screenW" "$screenH"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
waitConnect
if [ -n "$wm" ]; then
    # A manager that could not connect exits at once: start it again.
    for _ in 1 2 3; do
        "$wm" >"$tmp/wm.log" 2>&1 &
        manager=$!
        for _ in $(seq 100); do
            grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" && break 2
            ours "$manager" || break
            sleep 0.1
        done
        ours "$manager" && break  # running but slow: no second one
    done
    grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK)" || { cat "$tmp/wm.log"; fail "$wm did not start"; }
fi

# A script's background jobs start with SIGINT ignored; the program must get
# it the way Ctrl+C in a terminal delivers it.
audio=$tmp/audio.raw
case "$check" in
audio|volume|lostdisplay|mute|restarts|minimise) sound=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio") ;;
soundgone)
    # The device's other end takes two buffers and goes away, so every later
    # write fails. A FIFO, since SDL 2.32's disk driver opens only files and
    # pipes (2.26 took /dev/full); SDL's audio thread blocks SIGPIPE, so the
    # write fails as on a lost sound card.
    mkfifo "$tmp/device"
    head -c 16384 "$tmp/device" >/dev/null &
    reader=$!
    sound=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/device") ;;
nosoundcard) sound=(SDL_AUDIODRIVER=alsa ALSA_CARD=PlovdemoNoSuchCard) ;;  # ALSA's default device as without a card
*) sound=(SDL_AUDIODRIVER=dummy) ;;
esac
env --default-signal=INT "${sound[@]}" "$program" "${args[@]}" >"$out" 2>"$err" &
pid=$!

waitWindow 120
key() { xdotool key --delay 100 "$@"; }

# A W x H client area whose outer frame is centred on the screen.
centred() {
    local left=0 right=0 top=0 bottom=0 extents
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
    echo "${1}x${2}+$(((screenW - $1 - left - right) / 2 + left))+$(((screenH - $2 - top - bottom) / 2 + top))"
}

# Waits up to 30 s for the client area to be a centred W x H; sets geometry and
# the client area's position clientX, clientY.
clientX=0
clientY=0
waitCentred() {
    local want="" deadline=$((SECONDS + 30))
    until geometry=$(clientGeometry) && want=$(centred "$1" "$2") && [ "$geometry" = "$want" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "client area $geometry, want $want"
        sleep 0.1
    done
    IFS=+ read -r _ clientX clientY <<<"$geometry"
}

# The show's picture on the screen, paused, against the recorder's frames of the
# same run: at (X, Y), every pixel a SCALE x SCALE block [--black: black around].
# The pointer is moved off the picture first, as the recorder's is. The
# screenshot is the screen, or the rectangle "X Y W H" in grabArea, to which
# X and Y are then relative.
grabArea=""
checkPicture() {
    [ -n "$recorder" ] || missing "the recorder (E2E_RECORDER)"
    "$recorder" --frames 3000 --frame-hashes "$tmp/hashes" || fail "the recorder failed"
    pausedPicture "${grabArea:-0 0 $screenW $screenH}" "$tmp/hashes" "$@"
    echo "$frame"
}

# The probe has seen a held B at least three times: the press and two repeats.
repeatedB() { [ "$(grep -cx 'key 66' "$out")" -ge 3 ]; }

# The client area is the same over a second of reads: whatever the window
# manager does with a request has been done. Sets geometry.
geometrySettled() {
    local first
    first=$(clientGeometry)
    for _ in $(seq 10); do
        sleep 0.1
        geometry=$(clientGeometry)
        [ "$geometry" = "$first" ] || return 1
    done
}

# The show's warning about its sound device (grep pattern $1) comes within
# 10 s and is all of standard error, the show goes on a second later ("ended
# $2" if not), and Escape then ends it with status 0.
soundWarningAlone() {
    for _ in $(seq 100); do grep -q "$1" "$err" && break; sleep 0.1; done
    sleep 1
    ours "$pid" || fail "ended $2"
    [ "$(errorLines)" -eq 1 ] && grep -q "$1" "$err" || fail "want the show's one line on standard error $2"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
}

case "$check" in
scale|scaleauto|pointer3|scalefit) waitCentred 768 768 ;;
fullscreen) waitFullscreen ;;
*) waitCentred 256 256 ;;
esac
wantX=$clientX
wantY=$clientY

case "$check" in
window)
    if [ "$kind" = show ]; then
        xprop -id "$window" _NET_WM_ICON | grep 'Icon (128 x 128)' >/dev/null || fail "the window has not the logo's icon"
    fi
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
        waitOutput "key 32" 30
        got=$(grep '^key' "$out" | tr '\n' ' ')
        [ "$got" = "key 65 key 0 key 65 key 0 key 32 " ] || fail "keys seen: $got"
        # A held key repeats, and every repeat is a press of its own.
        xdotool keydown b
        waitUntil 60 "a held B did not repeat twice" repeatedB
        xdotool keyup b
    else
        # Next part, 60 and back to 30 frames per second, rate overlay, pause and on.
        xdotool key --delay 100 space 6 5 8 p p
        sleep 0.5
        ours "$pid" || fail "ended before Escape"
    fi
    xdotool key Escape
    waitExit 120
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    if [ "$kind" = probe ]; then grep -qx faded "$out" || fail "ended without the fade"; fi
    ;;
close)
    python3 "$here/xclient.py" close "$window"
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after WM_DELETE_WINDOW, want 0"
    if [ "$kind" = probe ]; then ! grep -qx faded "$out" || fail "closing faded out"; fi
    ;;
pointer)
    python3 "$here/xclient.py" warp $((wantX + 10)) $((wantY + 20))
    waitOutput "pointer 10 20" 30
    python3 "$here/xclient.py" warp 3 4
    waitOutput "pointer $((3 - wantX)) $((4 - wantY))" 30
    # Pointer motion never queues ahead of a key: the pump takes one message
    # a frame, so queued moves would hold the key back by a frame each, every
    # frame seeing the pointer at the next of the 400. Counted in the probe's
    # frames, not in seconds, which a loaded machine stretches (the moves
    # themselves take a few frames, more under load).
    xdotool windowfocus --sync "$window"
    before=$(grep -c '^pointer' "$out")
    python3 "$here/xclient.py" warp $((wantX + 50)) $((wantY + 50)) 200
    xdotool key space
    waitOutput "key 32" 60
    moves=$(($(sed -n '/^key 32$/q; /^pointer/p' "$out" | wc -l) - before))
    [ "$moves" -lt 200 ] || fail "the key came after $moves pointer positions"
    ;;
audio|volume)
    # A second and a bit of what the device played; --volume 6 plays it through
    # the limiter, 6 dB louder.
    waitUntil 60 "the device played less than 100000 bytes" played "$audio" 100000
    kill -INT "$pid"
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after SIGINT, want 0"
    whole=""
    [ "$kind" = probe ] && whole=--whole  # the probe never plays anything else
    louder=""
    [ "$check" = volume ] && louder=--volume=6
    # The show's first sounds from the headless host: whatever start-up's
    # speed left of the noise, the device plays them in their order.
    sounds=()
    if [ "$kind" = show ]; then
        [ -n "${E2E_SOUNDS:-}" ] || missing "startsounds (E2E_SOUNDS)"
        "$E2E_SOUNDS" "$tmp/sounds" || fail "startsounds could not write the show's first sounds"
        sounds=(--sounds="$tmp/sounds")
    fi
    python3 "$here/noise.py" "$audio" $whole $louder "${sounds[@]}" || fail "the sound played is not the show's first sounds"
    ;;
mute)
    # Past start-up, where the disk driver would have written its first second.
    sleep 3
    ours "$pid" || fail "ended before SIGINT"
    [ ! -e "$audio" ] || fail "--mute opened the sound device"
    [ ! -s "$err" ] || fail "--mute wrote to standard error"
    kill -INT "$pid"
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after SIGINT, want 0"
    ;;
scalefit)
    [ "$(grep -c . "$err")" -eq 1 ] &&
        grep -qx 'plovdemo: warning: --scale 8 does not fit the 1279x1023 screen: the window takes scale 3' "$err" ||
        fail "want one line that --scale 8 does not fit"
    kill -INT "$pid"
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after SIGINT, want 0"
    ;;
scaleauto)
    kill -INT "$pid"
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after SIGINT, want 0"
    ;;
scale)
    # A resize snaps back to the scaled size, centred.
    xdotool windowsize "$window" 500 400
    sleep 0.5
    waitCentred 768 768
    checkPicture "$clientX" "$clientY" 3
    xdotool key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    ;;
togglefullscreen)
    # F11 in the show: the same exact picture; Alt+Enter, paused, back to the window.
    xdotool windowfocus --sync "$window"
    xdotool key F11
    waitFullscreen
    checkPicture $(((screenW - 512) / 2)) $(((screenH - 512) / 2)) 2 --black
    xdotool key alt+Return
    waitCentred 256 256
    xdotool key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    ;;
maximise)
    # Whatever the manager makes of a maximise (it may refuse the fixed-size
    # window), the client area shows the exact picture in its middle, black
    # around it, and nothing of an older picture.
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz || fail "wmctrl failed"
    waitUntil 60 "the client area did not settle after the maximise" geometrySettled
    IFS='x+' read -r w h x y <<<"$geometry"
    grabArea="$x $y $w $h"
    echo "client area after the maximise: $w x $h at ($x, $y)"
    checkPicture $(((w - 256) / 2)) $(((h - 256) / 2)) 1 --black
    [ "$(clientGeometry)" = "${w}x${h}+${x}+${y}" ] || fail "the client area changed to $(clientGeometry) during the check"
    xdotool key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    ;;
gentle)
    # Paused again and again: every picture is one of the recorder's --gentle
    # frames, until one is none of the show's own, an eased one (about a third
    # of the ball scene's frames are).
    [ -n "$recorder" ] || missing "the recorder (E2E_RECORDER)"
    "$recorder" --frames 3000 --scene ball --frame-hashes "$tmp/plain" || fail "the recorder failed"
    "$recorder" --frames 3000 --scene ball --gentle --frame-hashes "$tmp/hashes" || fail "the recorder failed"
    eased=""
    for _ in $(seq 60); do
        # A paused picture that is one of the --gentle frames (pausedPicture
        # pauses again until the grab is whole), then is it the show's own?
        pausedPicture "0 0 $screenW $screenH" "$tmp/hashes" "$clientX" "$clientY" 1
        if ! python3 "$here/picture.py" "$tmp/shot.ppm" "$tmp/plain" "$clientX" "$clientY" 1 >/dev/null 2>&1; then
            eased=$frame
            break
        fi
        key p
        waitUntil 30 "the show presented no new frame" screenChanged 0 0 "$screenW" "$screenH"
    done
    [ -n "$eased" ] || fail "no eased picture in 60 pauses"
    echo "eased: the recorder's --gentle $eased"
    xdotool key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    ;;
fullscreen)
    checkPicture $(((screenW - 512) / 2)) $(((screenH - 512) / 2)) 2 --black
    xdotool key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    ;;
f11)
    # F11 and Alt+Enter switch fullscreen and reach nothing else: the next
    # key the probe sees is the space.
    xdotool windowfocus --sync "$window"
    xdotool key F11
    waitFullscreen
    xdotool key space
    waitOutput "key 32" 30
    [ "$(grep '^key' "$out")" = "key 32" ] || fail "keys seen: $(grep '^key' "$out" | tr '\n' ' ')"
    # The pointer is the picture pixel under it, letterbox removed, divided by the scale.
    left=$(((screenW - 512) / 2))
    top=$(((screenH - 512) / 2))
    python3 "$here/xclient.py" warp $((left + 2 * 10 + 1)) $((top + 2 * 20 + 1))
    waitOutput "pointer 10 20" 30
    checkMark $((left + 20)) $((top + 40)) 2 2
    python3 "$here/xclient.py" warp 3 4
    waitOutput "pointer $(floorDiv $((3 - left)) 2) $(floorDiv $((4 - top)) 2)" 30
    xdotool key alt+Return
    waitCentred 256 256
    xdotool key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    ;;
pointer3)
    python3 "$here/xclient.py" warp $((wantX + 3 * 10 + 2)) $((wantY + 3 * 20 + 1))
    waitOutput "pointer 10 20" 30
    checkMark $((wantX + 30)) $((wantY + 60)) 3 3
    python3 "$here/xclient.py" warp 3 4
    waitOutput "pointer $(floorDiv $((3 - wantX)) 3) $(floorDiv $((4 - wantY)) 3)" 30
    ;;
lostdisplay|windowkill)
    # The server dies (or drops our connection) at a random moment of the
    # show: in start-up, in a scene, or paused.
    tenths=$((RANDOM % 80))
    sleep "$((tenths / 10)).$((tenths % 10))"
    when="after $tenths tenths of a second"
    if [ $((RANDOM % 3)) -eq 0 ]; then
        xdotool windowfocus --sync "$window" key p
        sleep 0.3
        when="$when, paused"
    fi
    echo "$check $when"
    ours "$pid" || fail "ended before the display went"
    start=$(($(date +%s%N) / 1000000))
    if [ "$check" = lostdisplay ]; then
        kill -KILL "$xvfb"
        wait "$xvfb" 2>/dev/null
        xvfb=""
    else
        xdotool windowkill "$window"
    fi
    elapsedEnd "$start" 10
    [ "$status" -eq 1 ] || fail "status $status after losing the display, want 1"
    [ "$(errorLines)" -eq 1 ] && grep -q '^plovdemo: lost the display: ' "$err" ||
        fail "want one line \"plovdemo: lost the display: ...\" on standard error"
    ;;
windowclose|minimisedclose)
    # Another client destroys the window: the show ends as if it were closed,
    # also while it is minimised and waits, making no request that could fail.
    if [ "$check" = minimisedclose ]; then
        xdotool windowminimize --sync "$window" || fail "the window could not be minimised"
    fi
    # Unchecked, a destroy that never reached the server would read as a show
    # that does not end.
    xdotool windowclose "$window" || fail "xdotool could not destroy the window"
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after the window was destroyed, want 0"
    [ ! -s "$err" ] || fail "the destroyed window left messages"
    ;;
restarts)
    # The music restarts again and again while the sound plays: space ends the
    # part (the next one starts a second of its own), 0 stops and resumes the
    # loop. Then Escape, with nothing on standard error.
    xdotool windowfocus --sync "$window"
    end=$((SECONDS + ${E2E_SECONDS:-30}))
    while [ "$SECONDS" -lt "$end" ]; do
        ours "$pid" || fail "ended before Escape"
        for key in space 0 0; do
            xdotool key "$key"
            sleep 0.6
        done
    done
    [ -s "$audio" ] || fail "no sound was played"
    xdotool key Escape
    waitExit 120
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    [ "$(errorLines)" -eq 0 ] || fail "messages on standard error"
    ;;
minimise)
    # Minimised, the probe presents nothing over 5 s while its sound plays on
    # (the disk driver writes it as it plays); restored, it presents again.
    lastFrame() { sed -n 's/^present //p' "$out" | tail -n 1; }
    for _ in $(seq 100); do [ -n "$(lastFrame)" ] && break; sleep 0.1; done
    xdotool windowminimize --sync "$window" || fail "the window could not be minimised"
    # The frame under way as the window went may still come: two reads half a second apart agree.
    held=$(lastFrame)
    for _ in $(seq 20); do
        sleep 0.5
        [ "$(lastFrame)" = "$held" ] && break
        held=$(lastFrame)
    done
    bytes=$(stat -c %s "$audio")
    sleep 5
    [ "$(lastFrame)" = "$held" ] || fail "minimised: frames $held to $(lastFrame) presented over 5 s"
    [ "$(stat -c %s "$audio")" -gt "$bytes" ] || fail "minimised: the sound stopped"
    echo "minimised at frame $held: no present over 5 s, $(($(stat -c %s "$audio") - bytes)) bytes of sound played"
    xdotool windowactivate --sync "$window" || fail "the window could not be restored"
    for _ in $(seq 100); do [ "$(lastFrame)" -gt $((held + 10)) ] && break; sleep 0.1; done
    [ "$(lastFrame)" -gt $((held + 10)) ] || fail "restored: no present since frame $held"
    kill -INT "$pid"
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after SIGINT, want 0"
    ;;
soundgone)
    for _ in $(seq 300); do ours "$reader" || break; sleep 0.1; done
    ours "$reader" && fail "the show wrote no sound in 30 s"
    soundWarningAlone '^plovdemo: warning: the sound device went away; ' "when the sound device went away"
    ;;
nosoundcard)
    # ALSA's own messages (eight lines) stay off standard error.
    soundWarningAlone '^plovdemo: warning: no sound, no audio device opens: ' "without a sound card"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
