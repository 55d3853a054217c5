#!/usr/bin/env bash
# wine.sh PLOVDEMO.EXE CAPTURE.EXE VERSION -- the Windows show in a real window
# under Wine on one Xvfb, check by check: the command line, the window's size
# and place, screenshots against the recorder's frames (start-up picture, a
# tone's waveform, --scale 3, --fullscreen, F11), Escape, closing the window,
# a machine without a sound device, and the sound a device plays. Prints "ok: CHECK" for each; the first
# failure ends the run with status 1.
# The caller sets WINEPREFIX (tools/windows.sh makes one) and WINEDEBUG.
set -uo pipefail
if [ $# -ne 3 ]; then
    echo "usage: tests/e2e/wine.sh PLOVDEMO.EXE CAPTURE.EXE VERSION" >&2
    exit 2
fi
program=$1
recorder=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
screenW=1279  # odd sizes: the extra pixel of centring goes right and down
screenH=1023
for tool in Xvfb xwininfo xdotool python3 wine; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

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

# Without a sound driver, waveOut has no device: every run but the sound
# check's is the same, and none depends on the machine's sound card.
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="

# Lines the program wrote on standard error.
errorLines() { grep -c . "$err"; }

oneSoundWarning() {
    if [ "$(errorLines)" -ne 1 ] || ! grep -q '^plovdemo: warning: no sound' "$err"; then
        fail "want one warning line about the missing sound device"
    fi
}

status=""
waitExit() {
    local tenths=$(($1 * 10))
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do sleep 0.1; tenths=$((tenths - 1)); done
    kill -0 "$pid" 2>/dev/null && fail "still running after $1 s"
    wait "$pid"
    status=$?
    pid=""
}

# The command line is read before any window, so no display is needed.
check_cli() {
    run() { env -u DISPLAY timeout 60 wine "$program" "$@" >"$out" 2>"$err"; }
    run --help
    status=$?
    [ "$status" -eq 0 ] || fail "status $status for --help, want 0"
    if ! grep -q '^usage: plovdemo' "$out" || ! grep -q -- '--scale' "$out" || ! grep -q F11 "$out"; then
        fail "--help does not show the usage, the options and the keys"
    fi
    run --version
    status=$?
    if [ "$status" -ne 0 ] || [ "$(tr -d '\r' <"$out")" != "plovdemo $version" ]; then
        fail "--version: status $status, printed '$(cat "$out")', want 'plovdemo $version'"
    fi
    for bad in "--bogus" "--scale 0" "--scale 9" "--scale" "--mute=yes" "show"; do
        read -r -a words <<<"$bad"
        run "${words[@]}"
        status=$?
        [ "$status" -eq 2 ] || fail "status $status for '$bad', want 2"
        if [ "$(errorLines)" -ne 1 ] || ! grep -q '^plovdemo: ' "$err"; then
            fail "'$bad' does not give one line on standard error"
        fi
    done
}

Xvfb -displayfd 3 -screen 0 ${screenW}x${screenH}x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The recorder's frames, which every screenshot must be one of.
wine "$recorder" --frames 3000 --frame-hashes "$tmp/hashes" --quiet || fail "the recorder failed"

window=""
start() {
    wine "$program" "$@" >"$out" 2>"$err" &
    pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no visible window named PLOVDEMO"
}

clientGeometry() {
    xwininfo -id "$window" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2} /Width/{w=$2} /Height/{h=$2}
        END{gsub(/ /,"",x); gsub(/ /,"",y); gsub(/ /,"",w); gsub(/ /,"",h); print w "x" h "+" x "+" y}'
}

# Waits up to 5 s for a W x H client area whose outer frame is centred. With
# no window manager Wine draws no frame on the X server, but Windows' own
# frame is there: left and right borders alike, and a caption above, so the
# client area is centred across and lies at most the caption's height
# (below 40 pixels) lower than centred.
clientX=0
clientY=0
waitCentred() {
    local geometry="" w h x y
    for _ in $(seq 50); do
        geometry=$(clientGeometry)
        IFS=x+ read -r w h x y <<<"$geometry"
        if [ "$w" = "$1" ] && [ "$h" = "$2" ] && [ "$x" -eq $(((screenW - $1) / 2)) ] &&
            [ "$y" -ge $(((screenH - $2) / 2)) ] && [ "$y" -lt $(((screenH - $2) / 2 + 40)) ]; then
            clientX=$x
            clientY=$y
            return
        fi
        sleep 0.1
    done
    fail "client area $geometry, want ${1}x${2} centred"
}

waitFullscreen() {
    local geometry=""
    for _ in $(seq 50); do
        geometry=$(clientGeometry)
        [ "$geometry" = "${screenW}x${screenH}+0+0" ] && return
        sleep 0.1
    done
    fail "fullscreen client area $geometry, want ${screenW}x${screenH}+0+0"
}

# Keys go to the window that has the focus; with no window manager the test
# gives it.
key() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key --delay 100 "$@"
}

# The picture on the screen, paused, is one of the recorder's frames: at (X,
# Y), every pixel a SCALE x SCALE block [--black: black around]. Then P again.
checkPicture() {
    python3 "$here/xclient.py" warp 0 0
    key p
    sleep 0.7
    python3 "$here/xclient.py" grab 0 0 "$screenW" "$screenH" "$tmp/shot.ppm"
    frame=$(python3 "$here/picture.py" "$tmp/shot.ppm" "$tmp/hashes" "$@") || fail "the screen is not the recorder's frame"
    key p
}

quit() {
    key Escape
    waitExit 60
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
}

# Client area, place, start-up picture and a tone's waveform (the first
# frames, then the tone bank), Escape.
check_window() {
    start
    waitCentred 256 256
    checkPicture "$clientX" "$clientY" 1
    first=$frame
    sleep 1.5
    checkPicture "$clientX" "$clientY" 1
    [ "$frame" != "$first" ] || fail "the picture stayed at $first"
    quit
    oneSoundWarning
}

# Every pixel a 3 x 3 block; a resize snaps back to the scaled size, centred.
check_scale() {
    start --scale 3 --mute
    waitCentred 768 768
    xdotool windowsize "$window" 500 400
    sleep 0.5
    waitCentred 768 768
    checkPicture "$clientX" "$clientY" 3
    quit
}

# Fullscreen at the largest whole scale, 3 on this screen, black around.
check_fullscreen() {
    start --fullscreen --mute
    waitFullscreen
    checkPicture $(((screenW - 768) / 2)) $(((screenH - 768) / 2)) 3 --black
    quit
}

# F11 in the show: fullscreen; Alt+Enter back to the centred window.
check_togglefullscreen() {
    start --mute
    waitCentred 256 256
    key F11
    waitFullscreen
    checkPicture $(((screenW - 768) / 2)) $(((screenH - 768) / 2)) 3 --black
    key alt+Return
    waitCentred 256 256
    quit
}

# The window's close button, as the X server's WM_DELETE_WINDOW: status 0.
check_close() {
    start --mute
    waitCentred 256 256
    python3 "$here/xclient.py" close "$window"
    waitExit 10
    [ "$status" -eq 0 ] || fail "status $status after closing the window, want 0"
}

# No sound device: one warning, the show runs on, and Escape still ends it.
check_nosound() {
    start
    waitCentred 256 256
    sleep 4
    kill -0 "$pid" 2>/dev/null || fail "ended without a sound device"
    oneSoundWarning
    quit
}

# Wine's ALSA driver on ALSA's file plugin: what the device plays is kept, as
# SDL's disk audio driver keeps it on Linux, and it is the start-up noise.
check_audio() {
    local audio=$tmp/audio.raw
    cat >"$tmp/asound.conf" <<CONF
</usr/share/alsa/alsa.conf>
pcm.!default { type file slave.pcm "null" file "$audio" format "raw" }
CONF
    ALSA_CONFIG_PATH=$tmp/asound.conf WINEDLLOVERRIDES="winepulse.drv,wineoss.drv=d;mscoree,mshtml=" start
    waitCentred 256 256
    for _ in $(seq 100); do
        [ -f "$audio" ] && [ "$(stat -c %s "$audio")" -ge 100000 ] && break
        sleep 0.1
    done
    quit
    [ "$(errorLines)" -eq 0 ] || fail "messages on standard error with a sound device"
    python3 "$here/noise.py" "$audio" >/dev/null || fail "the sound played is not the start-up noise"
}

for check in cli window scale fullscreen togglefullscreen close nosound audio; do
    "check_$check"
    echo "ok: $check"
done
