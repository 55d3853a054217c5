#!/usr/bin/env bash
# wine.sh PLOVDEMO.EXE CAPTURE.EXE VERSION HOSTPROBE.EXE -- the Windows show in
# a real window under Wine on one Xvfb, check by check: the command line, the
# window's size and place, screenshots against the recorder's frames (start-up
# picture, a tone's waveform, --scale 3, --fullscreen, F11), Escape, closing
# the window, a machine without a sound device, and the sound a device plays;
# then the host probe (tests/e2e/hostprobe.cpp) for the keys and the pointer,
# unscaled, at --scale 3 and in fullscreen. Prints "ok: CHECK" for each; the first
# failure ends the run with status 1.
# The caller sets WINEPREFIX (tools/windows.sh makes one); Wine's own
# messages are off here, since the checks count the programs' lines on
# standard error.
set -uo pipefail
if [ $# -ne 4 ]; then
    echo "usage: tests/e2e/wine.sh PLOVDEMO.EXE CAPTURE.EXE VERSION HOSTPROBE.EXE" >&2
    exit 2
fi
show=$1
recorder=$2
version=$3
hostprobe=$4
program=$show
screenW=1279  # odd sizes: the extra pixel of centring goes right and down
screenH=1023
for tool in Xvfb xwininfo xdotool python3 wine; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
# shellcheck source=tests/e2e/winecommon.sh
. "$(dirname "$0")/winecommon.sh"
# The server is gone before the check ends: a Wine program started while a
# killed server is still going away is killed with it, without a word.
stopHelpers() { wineserver -k 2>/dev/null; wineserver -w; }
export WINEDEBUG=-all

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

startXvfb "$screenW" "$screenH"
# Wine's desktop belongs to the prefix's server and to the display it was
# started on: a server left by programs run without a display (the unit
# tests) would refuse every window here. It starts anew on this display, and
# ends with the checks, so no later program finds it tied to a dead server.
wineserver -k 2>/dev/null
wineserver -w
waitConnect

# The recorder's frames, which every screenshot must be one of.
wine "$recorder" --frames 3000 --frame-hashes "$tmp/hashes" --quiet || fail "the recorder failed"

window=""
start() {
    wine "$program" "$@" >"$out" 2>"$err" &
    pid=$!
    waitWindow 120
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
    pausedPicture "0 0 $screenW $screenH" "$tmp/hashes" "$@"
    key p
}

quit() {
    key Escape
    waitExit 60
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
}

# The paused picture is a recorder's frame other than $first, the one the
# last check paused on: the show has gone on in between.
newPicture() {
    checkPicture "$@"
    [ "$frame" != "$first" ]
}

# The window's icon as Wine hands it to the X server (32 x 32): the logo,
# white on black, every pixel grey, not Wine's coloured icon of a program
# without one.
checkIcon() {
    xprop -id "$window" -notype 32c _NET_WM_ICON >"$tmp/icon" 2>/dev/null || fail "the window has no icon"
    python3 - "$tmp/icon" <<'PY' || fail "the window's icon is not the logo"
import sys
values = [int(v) for v in open(sys.argv[1]).read().split("=", 1)[1].replace(",", " ").split()]
width, height = values[0], values[1]
pixels = values[2:2 + width * height]
grey = all(((p >> 16) & 255) == ((p >> 8) & 255) == (p & 255) for p in pixels)
sys.exit(0 if width == height and grey and len(pixels) == width * height and
         any(p & 0xFFFFFF == 0 for p in pixels) and any(p & 255 > 200 for p in pixels) else 1)
PY
}

# Client area, place, icon, start-up picture and a tone's waveform (the first
# frames, then the tone bank), Escape.
check_window() {
    start
    waitCentred 256 256
    checkIcon
    checkPicture "$clientX" "$clientY" 1
    first=$frame
    waitUntil 60 "the picture stayed at $first" newPicture "$clientX" "$clientY" 1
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
# Muted, the show opens no sound device and says nothing.
check_close() {
    start --mute
    waitCentred 256 256
    sleep 2
    python3 "$here/xclient.py" close "$window"
    waitExit 60
    [ "$status" -eq 0 ] || fail "status $status after closing the window, want 0"
    [ "$(errorLines)" -eq 0 ] || fail "--mute wrote to standard error"
}

# No sound device: one warning, the show runs on, and Escape still ends it.
check_nosound() {
    start
    waitCentred 256 256
    sleep 4
    ours "$pid" || fail "ended without a sound device"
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
    waitUntil 60 "the device played less than 100000 bytes" played "$audio" 100000
    quit
    [ "$(errorLines)" -eq 0 ] || fail "messages on standard error with a sound device"
    # The Windows host queues waveOut buffers of 1024 samples.
    python3 "$here/noise.py" "$audio" --buffer=1024 >/dev/null || fail "the sound played is not the start-up noise"
}

# Shift+A is the letter A; Shift itself and a function key have no
# character; Escape fades out and ends with status 0.
check_probekeys() {
    start
    waitCentred 256 256
    python3 "$here/xclient.py" warp $((clientX + 128)) $((clientY + 128))
    key a shift+a F2 space
    waitOutput "key 32" 30
    got=$(tr -d '\r' <"$out" | grep '^key' | tr '\n' ' ')
    [ "$got" = "key 65 key 0 key 65 key 0 key 32 " ] || fail "keys seen: $got"
    key Escape
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
    tr -d '\r' <"$out" | grep -qx faded || fail "ended without the fade"
}

# The pointer in window coordinates, inside and outside the window.
check_probepointer() {
    start
    waitCentred 256 256
    python3 "$here/xclient.py" warp $((clientX + 10)) $((clientY + 20))
    waitOutput "pointer 10 20" 30
    python3 "$here/xclient.py" warp 3 4
    waitOutput "pointer $((3 - clientX)) $((4 - clientY))" 30
    python3 "$here/xclient.py" close "$window"
    waitExit 60
}

# At --scale 3 the pointer is the picture pixel under it, and so is the mark.
check_probepointer3() {
    start --scale 3
    waitCentred 768 768
    python3 "$here/xclient.py" warp $((clientX + 3 * 10 + 2)) $((clientY + 3 * 20 + 1))
    waitOutput "pointer 10 20" 30
    checkMark $((clientX + 30)) $((clientY + 60)) 3 3
    python3 "$here/xclient.py" warp 3 4
    waitOutput "pointer $(floorDiv $((3 - clientX)) 3) $(floorDiv $((4 - clientY)) 3)" 30
    python3 "$here/xclient.py" close "$window"
    waitExit 60
}

# F11 reaches nothing else; in fullscreen the pointer is the picture pixel
# under it, the black around removed, divided by the scale (3 here).
check_probef11() {
    start
    waitCentred 256 256
    key F11
    waitFullscreen
    key space
    waitOutput "key 32" 30
    [ "$(tr -d '\r' <"$out" | grep '^key')" = "key 32" ] || fail "keys seen: $(grep '^key' "$out" | tr '\n' ' ')"
    left=$(((screenW - 768) / 2))
    top=$(((screenH - 768) / 2))
    python3 "$here/xclient.py" warp $((left + 3 * 10 + 1)) $((top + 3 * 20 + 1))
    waitOutput "pointer 10 20" 30
    checkMark $((left + 30)) $((top + 60)) 3 3
    key alt+Return
    waitCentred 256 256
    python3 "$here/xclient.py" close "$window"
    waitExit 60
}

for check in cli window scale fullscreen togglefullscreen close nosound audio; do
    "check_$check"
    echo "ok: $check"
done
program=$hostprobe
for check in probekeys probepointer probepointer3 probef11; do
    "check_$check"
    echo "ok: $check"
done
