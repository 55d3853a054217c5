#!/usr/bin/env bash
# wineuser.sh PLOVDEMO.EXE PLOVDEMO.COM CAPTURE.EXE VERSION HOSTPROBE.EXE -- the Windows
# programs as a Windows user meets them, under Wine on one Xvfb: started as
# Explorer starts a program (no console, no standard streams), the help, the
# version and an error in a message box with the program's exit status and
# nothing left in the temporary folder; from cmd.exe, the console twin
# plovdemo.com; the recorder's outputs into folders of any name and length,
# and into NUL and CON; a --scale larger than the screen; F1's list of keys
# beside the running show; a minimised window presents nothing and goes on
# when shown again (under openbox, which minimises). Prints "ok: CHECK" for each; the first failure ends the run
# with status 1.
# The caller sets WINEPREFIX (tools/windows.sh makes one).
set -uo pipefail
if [ $# -ne 5 ]; then
    echo "usage: tests/e2e/wineuser.sh PLOVDEMO.EXE PLOVDEMO.COM CAPTURE.EXE VERSION HOSTPROBE.EXE" >&2
    exit 2
fi
show=$(realpath "$1")
twin=$(realpath "$2")
recorder=$(realpath "$3")
version=$4
hostprobe=$(realpath "$5")
screenW=1279
screenH=1023

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
# shellcheck source=tests/e2e/winecommon.sh
. "$(dirname "$0")/winecommon.sh"
for tool in Xvfb xwininfo xdotool xprop python3 wine winepath openbox; do
    command -v "$tool" >/dev/null || missing "$tool"
done
manager=""
# The server is gone before the check ends, as in wine.sh.
stopHelpers() {
    wineserver -k 2>/dev/null
    wineserver -w
    ours "$manager" && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
}
# Wine's own messages stay off the programs' standard error, which the
# checks read.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="

# What the temporary folder of the prefix holds, one file a line.
tempFolder=""
tempFiles() { find "$tempFolder" -type f 2>/dev/null | sort; }

# Started as Explorer starts it: by start.exe, which hands the program no
# standard streams; start /wait ends with the program's status.
explorerStart() {
    wine start /wait /unix "$@" >"$out" 2>"$err" &
    pid=$!
}

# Waits for the message box titled $1 and sets box to its window and
# boxHeight to its height.
box=""
boxHeight=0
waitBox() {
    box=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$box" ] || fail "no message box titled '$1'"
    boxHeight=$(xwininfo -id "$box" | awk -F: '/Height/{gsub(/ /, "", $2); print $2}')
}

# Enter on the box, which then goes away.
closeBox() {
    xdotool windowfocus "$box" 2>/dev/null
    xdotool key Return
    for _ in $(seq 100); do xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || return 0; sleep 0.1; done
    fail "the box stayed after Enter"
}

# The help, the version and a bad option without a console: each in a
# message box (the help's tall, the version's one line), closed with Enter,
# then the program's status; the temporary folder as it was.
check_box() {
    local before
    before=$(tempFiles)
    local cases=("--help:0:tall" "--version:0:short" "--scale 9:2:short" "--bogus:2:short")
    for row in "${cases[@]}"; do
        IFS=: read -r words want size <<<"$row"
        read -r -a args <<<"$words"
        explorerStart "$show" "${args[@]}"
        waitBox PLOVDEMO
        if [ "$size" = tall ]; then
            [ "$boxHeight" -gt 300 ] || fail "'$words': a box $boxHeight px tall, want the whole help"
        else
            [ "$boxHeight" -lt 200 ] || fail "'$words': a box $boxHeight px tall, want one line"
        fi
        closeBox
        waitExit 30
        [ "$status" -eq "$want" ] || fail "'$words' without a console: status $status, want $want"
    done
    [ "$(tempFiles)" = "$before" ] || fail "files left in the temporary folder: $(comm -13 <(echo "$before") <(tempFiles))"
}

# A show without a console ends with Escape, status 0, no box and nothing
# left behind.
check_boxshow() {
    local before
    before=$(tempFiles)
    explorerStart "$show" --mute
    findShowWindow "the show without a console"
    escapeEnds "the show without a console"
    [ "$(tempFiles)" = "$before" ] || fail "files left in the temporary folder: $(comm -13 <(echo "$before") <(tempFiles))"
}

# cmd.exe finds plovdemo.com before plovdemo.exe (here a stand-in that
# prints another version), waits for it, prints its lines before the next
# command and keeps its status.
check_console() {
    local folder=$tmp/console got
    mkdir -p "$folder"
    cp "$twin" "$folder/plovdemo.com"
    cp "$recorder" "$folder/plovdemo.exe"
    got=$(cd "$folder" && wine cmd /c "plovdemo --version & echo status %ERRORLEVEL%" 2>/dev/null | tr -d '\r')
    [ "$got" = "plovdemo $version"$'\n'"status 0" ] || fail "cmd /c plovdemo --version printed '$got'"
    got=$(cd "$folder" && wine cmd /c "plovdemo --scale 9 & echo status %ERRORLEVEL%" 2>&1 | tr -d '\r')
    [ "$got" = "plovdemo: --scale wants 1 to 8 or auto, not '9'"$'\n'"status 2" ] ||
        fail "cmd /c plovdemo --scale 9 printed '$got'"
    # An 80-column console wraps no line of either help.
    local exe
    for exe in "$twin" "$recorder"; do
        got=$(wine "$exe" --help 2>/dev/null | tr -d '\r' | awk 'length($0) > 79')
        [ -z "$got" ] || fail "$(basename "$exe") --help has lines past 79 columns: $got"
    done
}

# Every output of the recorder into folders named beyond the old code page
# and past 260 characters: the same files as in a plain folder, nothing left
# under .part, and a message that names the folder as given.
check_paths() {
    local long row folder got
    long=$(printf 'x%.0s' $(seq 100))
    local folders=("plain" "snow☃" "日本" "müsik ☃" "$long/$long/$long")
    for row in "${folders[@]}"; do
        folder=$tmp/paths/$row
        mkdir -p "$folder"
        (cd "$tmp/paths" && wine "$recorder" --frames 40 --quiet --wav "$row/a.wav" --frame-hashes "$row/h.txt" \
            --png-dir "$row/png" --every 10 >"$out" 2>"$err") || fail "'$row': the recorder failed"
        got=$(cd "$folder" && find . -type f | sort | xargs sha256sum)
        if [ "$row" = plain ]; then
            want=$got
            [ "$(grep -c png <<<"$want")" -eq 4 ] || fail "the plain folder holds $want"
        fi
        [ "$got" = "$want" ] || fail "'$row' holds other files than the plain folder: $got"
    done
    (cd "$tmp/paths" && wine "$recorder" --frames 1 --quiet --wav "日本/none/a.wav" >"$out" 2>"$err")
    grep -q "日本/none/a.wav" "$err" || fail "the message does not name 日本/none/a.wav"
}

# NUL, with a colon or not, is the device, written in place: no NUL.part, no
# file named NUL. CON is the console: no CON.part either, whether a console
# is there or not.
check_devices() {
    local folder=$tmp/devices row
    mkdir -p "$folder"
    for row in "--wav NUL" "--frame-hashes NUL" "--frame-hashes nul:" "--wav nul"; do
        read -r -a args <<<"$row"
        (cd "$folder" && wine "$recorder" --frames 20 --quiet "${args[@]}" >"$out" 2>"$err") || fail "'$row' failed"
    done
    (cd "$folder" && wine "$recorder" --frames 20 --quiet --frame-hashes CON >"$out" 2>"$err")
    [ -z "$(ls -A "$folder")" ] || fail "files written beside the devices: $(ls -A "$folder")"
}

# The show's window, started from a shell (its lines go to $out and $err).
startShow() {
    wine "${program:-$show}" "$@" >"$out" 2>"$err" &
    pid=$!
    findShowWindow "$(basename "${program:-$show}") $*"
}

key() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key --delay 100 "$@"
}

# --scale 8 on a screen 1023 pixels high: the largest scale whose window
# fits, 3, with one line that says so.
check_fit() {
    startShow --scale 8 --mute
    waitCentred 768 768
    [ "$(tr -d '\r' <"$err")" = "plovdemo: warning: --scale 8 does not fit the 1279x1023 screen: the window takes scale 3" ] ||
        fail "want one line that --scale 8 does not fit"
    escapeEnds "--scale 8"
}

# F1 in the show: the keys in a box of their own, the whole list; Enter
# closes it, and the show goes on to Escape.
check_keys() {
    startShow --mute
    waitCentred 256 256
    key F1
    waitBox "PLOVDEMO keys"
    [ "$boxHeight" -gt 220 ] || fail "a box $boxHeight px tall, want the list of keys"
    closeBox
    escapeEnds "F1's box closed"
}

# The host probe behind F1's box presents on: its background changes colour
# every frame, and a corner of its window, beside the box, changes too. A
# key with the box closed reaches it as before.
check_keysrun() {
    program=$hostprobe startShow --scale 3
    waitCentred 768 768
    key F1
    waitBox "PLOVDEMO keys"
    IFS=x+ read -r _ _ x y <<<"$(clientGeometry)"
    python3 "$here/xclient.py" grab "$x" "$y" 8 8 "$tmp/corner1.ppm"
    for _ in $(seq 50); do
        python3 "$here/xclient.py" grab "$x" "$y" 8 8 "$tmp/corner2.ppm"
        cmp -s "$tmp/corner1.ppm" "$tmp/corner2.ppm" || break
        sleep 0.1
    done
    cmp -s "$tmp/corner1.ppm" "$tmp/corner2.ppm" && fail "the probe stopped presenting behind the box"
    closeBox
    key space
    waitOutput "key 32" 10
    escapeEnds "the probe"
}

presents() { grep -c '^present' <<<"$(tr -d '\r' <"$out")"; }

# Minimised by the window manager, the probe presents nothing for 5 s once
# it has stopped (the minimise takes a moment to reach it) while its sound
# loops on, then goes on from the frame it was at when shown again.
check_minimised() {
    openbox >"$tmp/wm.log" 2>&1 &
    manager=$!
    for _ in $(seq 100); do
        grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" && break
        sleep 0.1
    done
    grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" || fail "openbox did not start"
    local before after heard
    # Wine's ALSA driver on ALSA's file plugin keeps what the device plays.
    local audio=$tmp/audio.raw
    cat >"$tmp/asound.conf" <<CONF
</usr/share/alsa/alsa.conf>
pcm.!default { type file slave.pcm "null" file "$audio" format "raw" }
CONF
    ALSA_CONFIG_PATH=$tmp/asound.conf WINEDLLOVERRIDES="winepulse.drv,wineoss.drv=d;mscoree,mshtml=" \
        program=$hostprobe startShow --presents
    waitOutput "present 30" 30
    xdotool windowminimize "$window"
    for _ in $(seq 100); do xprop -id "$window" WM_STATE | grep -q Iconic && break; sleep 0.1; done
    xprop -id "$window" WM_STATE | grep -q Iconic || fail "the window was not minimised"
    # Stopped: no present in half a second, where a running probe makes 15.
    before=$(presents)
    for _ in $(seq 40); do
        sleep 0.5
        after=$(presents)
        [ "$after" = "$before" ] && break
        before=$after
    done
    [ "$after" = "$before" ] || fail "the minimised probe presents on"
    heard=$(stat -c %s "$audio" 2>/dev/null || echo 0)
    sleep 5
    after=$(presents)
    [ "$after" = "$before" ] || fail "$((after - before)) presents in 5 s while minimised"
    # The sound loops on meanwhile: more than a second of it (44100 16-bit samples).
    [ "$(stat -c %s "$audio" 2>/dev/null || echo 0)" -gt $((heard + 88200)) ] ||
        fail "the sound stopped while minimised"
    [ ! -s "$err" ] || fail "messages on standard error with a sound device: $(cat "$err")"
    xdotool windowactivate "$window" 2>/dev/null
    waitOutput "present $((before + 30))" 30
    grep -qx "present $((before + 1))" <<<"$(tr -d '\r' <"$out")" || fail "no present $((before + 1)) after the window came back"
    escapeEnds "the probe shown again"
    kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    manager=""
}

startXvfb "$screenW" "$screenH"
wineserver -k 2>/dev/null
wineserver -w
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
tempFolder=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')")
[ -d "$tempFolder" ] || fail "no temporary folder $tempFolder"

for check in box boxshow console paths devices fit keys keysrun minimised; do
    "check_$check"
    echo "ok: $check"
done
