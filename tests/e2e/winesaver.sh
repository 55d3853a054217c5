#!/usr/bin/env bash
# winesaver.sh PLOVDEMO.SCR CAPTURE.EXE SAVERPARENT.EXE HOSTPROBE.EXE -- the
# screensaver as Windows runs it, under Wine on one Xvfb: the argument forms
# it refuses (status 2); /s over the whole screen with the picture in exact
# blocks at the monitor's centre and black elsewhere, ended with status 0 by
# a key and by a mouse move; /p in a 152x112 parent that the test program
# makes (saverparent.cpp), a visible child over it that ends with the parent;
# the preview's pixels, drawn by the host probe into a parent of its own
# (hostprobe --preview); /c's dialog, whose choices are read back from the
# registry. Prints "ok: CHECK" for each; the first failure ends the run with
# status 1.
# The caller sets WINEPREFIX (tools/windows.sh makes one).
set -uo pipefail
if [ $# -ne 4 ]; then
    echo "usage: tests/e2e/winesaver.sh PLOVDEMO.SCR CAPTURE.EXE SAVERPARENT.EXE HOSTPROBE.EXE" >&2
    exit 2
fi
saver=$(realpath "$1")
recorder=$(realpath "$2")
parent=$(realpath "$3")
probe=$(realpath "$4")
screenW=1024
screenH=768

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
# shellcheck source=tests/e2e/winecommon.sh
. "$(dirname "$0")/winecommon.sh"
for tool in Xvfb xwininfo xdotool xprop python3 wine; do
    command -v "$tool" >/dev/null || missing "$tool"
done
# The server is gone before the check ends, as in wine.sh; Wine's own
# messages stay off the programs' standard error, which the checks read.
stopHelpers() { wineserver -k 2>/dev/null; wineserver -w; }
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="

# Each refused command line: its words, then status 2 and one line.
check_args() {
    local cases=("/p" "/p 0" "/p 0x10" "/p 12a" "/p:4294967296" "/p 987654" "/s 5" "/x" "s" "/c 1 2")
    for words in "${cases[@]}"; do
        read -r -a args <<<"$words"
        wine "$saver" "${args[@]}" >"$out" 2>"$err"
        status=$?
        [ "$status" -eq 2 ] || fail "'$words': status $status, want 2"
        [ "$(grep -c . "$err")" -eq 1 ] || fail "'$words': want one line, got $(cat "$err")"
    done
}

# /s: the window covers the screen; the picture, at the largest whole scale
# (3 on 1024x768), sits at the centre on black; the pointer is off it. A grab may fall between two
# presents, so a few are taken until one is a whole frame.
check_show() {
    local how
    for how in key move; do
        # Off the picture: over it the show draws its own pointer, which no recorded frame has.
        python3 "$here/xclient.py" warp 0 0
        wine "$saver" /s >"$out" 2>"$err" &
        pid=$!
        findShowWindow "/s"
        waitFullscreen
        local matched=""
        for _ in $(seq 20); do
            python3 "$here/xclient.py" grab 0 0 "$screenW" "$screenH" "$tmp/shot.ppm"
            if python3 "$here/picture.py" "$tmp/shot.ppm" "$tmp/hashes" 128 0 3 --black >/dev/null 2>&1; then
                matched=yes
                break
            fi
        done
        [ -n "$matched" ] || fail "/s shows no frame of the recorder's at (128, 0) in 3x3 blocks on black"
        if [ "$how" = key ]; then
            xdotool windowfocus "$window" 2>/dev/null
            xdotool key x
        else
            # Wine may fold two quick moves into one, which only marks
            # where the pointer started: moves until the show ends.
            for step in $(seq 150); do
                ours "$pid" || break
                python3 "$here/xclient.py" warp $((400 + step % 2 * 60)) 400
                sleep 0.2
            done
        fi
        waitExit 30
        [ "$status" -eq 0 ] || fail "status $status after a $how in /s, want 0"
    done
}

check_preview() {
    wine "$parent" "$(winepath -w "$saver")" >"$out" 2>"$err" ||
        fail "the preview in its parent: $(tr -d '\r' <"$out")"
}

# The preview's picture as the screen shows it. Wine shows a child window's
# drawing only to the process that owns its parent (the screen keeps the
# parent's white where /p draws for another), so the host probe, on the same
# backend, makes the 152x112 parent itself: the picture must be 1/3 of its
# size (85x85, each pixel the rounded mean of a 3x3 block, the last column
# and row left out) at (33, 13), centred on black.
previewShot() {
    local geometry w h x y
    geometry=$(clientGeometry) || return 1
    IFS=x+ read -r w h x y <<<"$geometry"
    [ "$w" = 152 ] && [ "$h" = 112 ] || return 1
    python3 "$here/xclient.py" grab "$x" "$y" 152 112 "$tmp/preview.ppm" &&
        python3 "$here/shrunk.py" "$tmp/preview.ppm" 33 13 3 >"$tmp/match" 2>"$tmp/mismatch"
}
check_previewpixels() {
    python3 "$here/xclient.py" warp 0 0  # off the picture, which marks the pixel under the pointer
    wine "$probe" --preview >"$out" 2>"$err" &
    pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^saver parent$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no visible window named 'saver parent'"
    local deadline=$((SECONDS + 60))
    until previewShot; do
        kill -0 "$pid" 2>/dev/null || fail "the probe ended before its preview showed"
        [ "$SECONDS" -lt "$deadline" ] || fail "the preview is not the probe's picture at 1/3 at (33, 13) on black: $(cat "$tmp/mismatch" 2>/dev/null)"
        sleep 0.2
    done
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=""
}

# /c: Space ticks the sound, Tab and Down pick 60 frames per second, Enter
# saves; the registry then holds both.
check_configure() {
    wine reg delete 'HKCU\Software\PLOVDEMO' /f >/dev/null 2>&1
    wine "$saver" /c >"$out" 2>"$err" &
    pid=$!
    local dialog
    dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO screensaver$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ] || fail "no dialog titled 'PLOVDEMO screensaver'"
    xdotool windowfocus "$dialog" 2>/dev/null
    xdotool key --delay 100 space Tab Down Return
    waitExit 30
    [ "$status" -eq 0 ] || fail "status $status after the dialog's OK, want 0"
    local saved
    saved=$(wine reg query 'HKCU\Software\PLOVDEMO' 2>/dev/null | tr -d '\r')
    grep -Eq 'Sound[[:space:]]+REG_DWORD[[:space:]]+0x1$' <<<"$saved" || fail "no Sound 1 saved: $saved"
    grep -Eq 'FramesPerSecond[[:space:]]+REG_DWORD[[:space:]]+0x3c$' <<<"$saved" || fail "no 60 fps saved: $saved"
    wine reg delete 'HKCU\Software\PLOVDEMO' /f >/dev/null 2>&1
}

startXvfb "$screenW" "$screenH"
wineserver -k 2>/dev/null
wineserver -w
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
# The recorder's frames, which the screen must show one of.
wine "$recorder" --frames 3000 --frame-hashes "$tmp/hashes" --quiet || fail "the recorder failed"

for check in args show preview previewpixels configure; do
    "check_$check"
    echo "ok: $check"
done
