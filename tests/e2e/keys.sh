#!/usr/bin/env bash
# keys.sh ROW PROGRAM RECORDER [TABLE] -- presses one key of the show's key
# table (tests/support/keys.tsv) in PROGRAM's real window on an Xvfb of its own
# with xdotool, and checks the effect the table names against what RECORDER
# (plovdemo-capture) draws with the same keys at the same frames.
#
# The window's frames are not timed as the recorder's, so every key goes in
# while the show is paused: the paused picture is one recorder frame N (the
# first pause comes once the main scene runs, at frame 400 or later), a key
# pressed then acts before frame N+1, as the recorder's key at frame N-1 does.
# Each step's pause is found again in the recorder's frames with the keys so far.
# A PROGRAM (and RECORDER) ending in .exe runs under Wine, whose server for
# the caller's WINEPREFIX starts anew on this script's display: one such run at
# a time. There, the sound a device plays is kept by ALSA's file plugin.
# Exit 77 (skipped) when a tool is missing, unless CI=true, where that fails.
set -uo pipefail
row=$1
program=$2
recorder=$3
table=${4:-$(dirname "$0")/../support/keys.tsv}
screenW=1101  # fullscreen at scale 2 leaves a margin on every side
screenH=701
firstFrame=400

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
wine=()
[[ $program == *.exe ]] && wine=(wine)
capture=("$recorder")
[[ $recorder == *.exe ]] && capture=(wine "$recorder")
tools=(Xvfb xwininfo xdotool xprop python3)
[ ${#wine[@]} -gt 0 ] && tools+=(wine wineserver)
for tool in "${tools[@]}"; do command -v "$tool" >/dev/null || missing "$tool"; done

line=$(awk -F'\t' -v row="$row" '!/^#/ && $1 == row' "$table")
[ -n "$line" ] || fail "no row $row in $table"
IFS=$'\t' read -r _ press key kind before after effect <<<"$line"
echo "$row: $effect ($kind)"
split() { [ "$1" = - ] && return; tr ',' '\n' <<<"$1"; }
mapfile -t beforeKeys < <(split "$before")
mapfile -t afterKeys < <(split "$after")

startXvfb "$screenW" "$screenH"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
waitConnect
audio=$tmp/audio.raw
if [ ${#wine[@]} -gt 0 ]; then
    # The server is gone before the check ends, and Wine's own messages stay
    # off the program's standard error, which the checks read (as in wine.sh).
    stopHelpers() { wineserver -k 2>/dev/null; wineserver -w; }
    export WINEDEBUG=-all
    wineserver -k 2>/dev/null
    wineserver -w
    # Without a sound driver waveOut has no device; with ALSA's, on the file plugin.
    sound=(WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml=")
    if [ "$kind" = sound ]; then
        printf '</usr/share/alsa/alsa.conf>\npcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n' "$audio" >"$tmp/asound.conf"
        sound=(ALSA_CONFIG_PATH="$tmp/asound.conf" WINEDLLOVERRIDES="winepulse.drv,wineoss.drv=d;mscoree,mshtml=")
    fi
else
    sound=(SDL_AUDIODRIVER=dummy)
    [ "$kind" = sound ] && sound=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio")
fi
env "${sound[@]}" "${wine[@]}" "$program" >"$out" 2>"$err" &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$' 2>/dev/null)
window=${window%%$'\n'*}
[ -n "$window" ] || fail "no visible window named PLOVDEMO"

# Waits up to 10 s for a W x H client area; sets clientX, clientY.
clientX=0
clientY=0
waitSize() {
    local geometry=""
    for _ in $(seq 100); do
        geometry=$(clientGeometry)
        [ "${geometry%%+*}" = "${1}x${2}" ] && break
        sleep 0.1
    done
    [ "${geometry%%+*}" = "${1}x${2}" ] || fail "client area $geometry, want ${1}x${2}"
    IFS=+ read -r _ clientX clientY <<<"$geometry"
}
waitSize 256 256
python3 "$here/xclient.py" warp 0 0  # off the picture, where the recorder's pointer is

# Keys go to the window with the focus; with no window manager the test gives it.
key() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key "$@"
}

# The recorder's hashes for the keys so far (entries FRAME:KEY): one run for
# each list of keys, since the same keys give the same frames (a run takes a
# second or more, under Wine too, and a check asks again at every pause).
entries=()
runs=0
hashes=""
declare -A recorded=()
recordHashes() {
    local list
    list=$(IFS=,; echo "$*")
    if [ -n "${recorded[x$list]:-}" ]; then
        hashes=${recorded[x$list]}
        return
    fi
    runs=$((runs + 1))
    hashes=$tmp/hashes.$runs
    "${capture[@]}" --quiet --frames 6000 ${list:+--keys "$list"} --frame-hashes "$hashes" || fail "the recorder failed for '$list'"
    recorded[x$list]=$hashes
}

# The picture in the window, its file in $tmp/shot.$1.ppm: the client area's
# 256 x 256, or fullscreen the whole screen with the picture at scale 2 in its
# middle, black around it.
fullscreen=0
grab() {
    if [ "$fullscreen" -eq 1 ]; then
        python3 "$here/xclient.py" grab 0 0 "$screenW" "$screenH" "$tmp/shot.$1.ppm"
    else
        # Where the client area is now: back from fullscreen, SDL 2.32 places
        # the window again after it has its size.
        IFS=+ read -r _ clientX clientY <<<"$(clientGeometry)"
        python3 "$here/xclient.py" grab "$clientX" "$clientY" 256 256 "$tmp/shot.$1.ppm"
    fi
}

# The recorder frame of file $1 among hashes $2, if it is one and only one
# frame's picture; sets frame.
frame=0
findFrame() {
    local found hash
    local at=(0 0 1)
    [ "$fullscreen" -eq 1 ] && at=($(((screenW - 512) / 2)) $(((screenH - 512) / 2)) 2 --black)
    found=$(python3 "$here/picture.py" "$1" "$2" "${at[@]}" 2>/dev/null) || return 1
    frame=${found#frame }
    hash=$(awk -v f="$frame" '$1 == f {print $2}' "$2")
    [ "$(grep -c " $hash\$" "$2")" -eq 1 ]
}

# Presses P and waits up to 10 s for the picture to hold for half a second:
# nothing in the show stands still that long but a pause.
pause() {
    key p
    grab a
    for _ in $(seq 40); do
        sleep 0.25
        grab b
        if cmp -s "$tmp/shot.a.ppm" "$tmp/shot.b.ppm"; then
            sleep 0.25
            grab c
            cmp -s "$tmp/shot.a.ppm" "$tmp/shot.c.ppm" && return
        fi
        mv "$tmp/shot.b.ppm" "$tmp/shot.a.ppm"
    done
    fail "the picture does not stand still after P"
}

# Presses P and waits up to 10 s for the picture to change.
resume() {
    key p
    for _ in $(seq 100); do
        grab b
        cmp -s "$tmp/shot.a.ppm" "$tmp/shot.b.ppm" || return
        sleep 0.1
    done
    fail "the picture stands still after P"
}

# Pauses where the picture is one recorder frame of the keys so far, at
# firstFrame or later; sets frame. A frame drawn late shows the measured rate
# in the overlay, which the recorder never draws: such a pause is tried again.
pausedAt=0
pauseOnFrame() {
    recordHashes "${entries[@]}"
    local deadline=$((SECONDS + 90))
    while [ "$SECONDS" -lt "$deadline" ]; do
        ours "$pid" || fail "ended before the keys"
        pause
        if findFrame "$tmp/shot.a.ppm" "$hashes" && [ "$frame" -gt "$pausedAt" ] && [ "$frame" -ge "$firstFrame" ]; then
            pausedAt=$frame
            return
        fi
        resume
    done
    fail "no paused picture is a recorder frame after $pausedAt with the keys ${entries[*]:-(none)}"
}

# One key, pressed while paused on a recorder frame, then the show goes on.
step() {
    pauseOnFrame
    echo "  $1 at frame $frame"
    key "$(keyName "$1")"
    entries+=("$((frame - 1)):$1")
    resume
}
keyName() {
    case "$1" in
    SPACE) echo space ;;
    ESC) echo Escape ;;
    *) tr '[:upper:]' '[:lower:]' <<<"$1" ;;
    esac
}

# Waits up to 30 s for the sound file to hold $1 bytes.
waitAudio() {
    for _ in $(seq 300); do
        [ -f "$audio" ] && [ "$(stat -c %s "$audio")" -ge "$1" ] && return
        sleep 0.1
    done
    fail "the sound file holds $(stat -c %s "$audio" 2>/dev/null || echo 0) bytes, want $1"
}
# Whether bytes $1 to $1+$2 of the sound file are all zero.
silentAt() { [ "$(tail -c +$(($1 + 1)) "$audio" | head -c "$2" | tr -d '\0' | wc -c)" -eq 0 ]; }

# Start-up takes keys only at its end: the first key waits for the main scene.
recordHashes
for _ in $(seq 600); do
    ours "$pid" || fail "ended before the main scene"
    grab a
    findFrame "$tmp/shot.a.ppm" "$hashes" && [ "$frame" -ge "$firstFrame" ] && break
    sleep 0.1
done
[ "$frame" -ge "$firstFrame" ] || fail "the window never showed a recorder frame at $firstFrame or later"

for k in "${beforeKeys[@]}"; do step "$k"; done

case "$kind" in
picture)
    step "$key"
    keyed=$((${#entries[@]} - 1))
    for k in "${afterKeys[@]}"; do step "$k"; done
    recordHashes "${entries[@]:0:keyed}" "${entries[@]:keyed+1}"
    without=$hashes
    # The window shows what the recorder draws with the key, at a frame where
    # the picture without it differs (some effects show a few frames later).
    for _ in $(seq 10); do
        pauseOnFrame
        if [ "$(awk -v f="$frame" '$1 == f' "$hashes")" != "$(awk -v f="$frame" '$1 == f' "$without")" ]; then
            echo "ok: $row at frame $frame differs from the show without it"
            break
        fi
        resume
    done
    [ "$(awk -v f="$frame" '$1 == f' "$hashes")" != "$(awk -v f="$frame" '$1 == f' "$without")" ] ||
        fail "frame $frame: no paused picture shows what $row does"
    ;;
end)
    pauseOnFrame
    resume
    key "$press"
    waitExit 60
    [ "$status" -eq 0 ] || fail "status $status after $row, want 0"
    # Wine without a sound driver says so once; nothing else may be said.
    [ "$(grep -v '^plovdemo: warning: no sound' "$err" | grep -c .)" -eq 0 ] || fail "messages on standard error"
    ;;
still)
    pauseOnFrame
    paused=$frame
    # The half-second hold of the pause, and a second more.
    sleep 1
    grab b
    cmp -s "$tmp/shot.a.ppm" "$tmp/shot.b.ppm" || fail "the paused picture changed"
    resume
    pauseOnFrame
    [ "$frame" -gt "$paused" ] || fail "after P again the show is at frame $frame, paused at $paused"
    ;;
sound)
    # Muted, what the device plays past its buffer of the moment is silence,
    # or nothing (Wine stops writing); on again, sound. Silence has no event
    # to wait for: the muted stretch is two seconds.
    margin=65536
    span=88200  # a second of 16-bit mono at 44100 Hz
    pauseOnFrame
    key "$press"
    resume
    waitAudio 1
    muted=$(stat -c %s "$audio")
    sleep 2
    end=$(stat -c %s "$audio")
    echo "  muted: $((end - muted)) bytes played in 2 s"
    [ "$end" -le $((muted + margin)) ] || silentAt $((muted + margin)) $((end - muted - margin)) || fail "sound after $row"
    pause
    key "$press"
    resume
    unmuted=$(stat -c %s "$audio")
    waitAudio $((unmuted + margin + span))
    ! silentAt $((unmuted + margin)) "$span" || fail "silence after $row again"
    ;;
window)
    # Each press keeps the paused frame, fullscreen at scale 2 and back in the
    # window, and the show goes on as the recorder's without a key: no key
    # reached it, neither fullscreen nor after.
    # shellcheck disable=SC2015  # fail runs when either check fails, as meant
    for side in fullscreen window; do
        pauseOnFrame
        paused=$frame
        key "$press"
        if [ "$side" = fullscreen ]; then
            waitFullscreen
            # Back in the window, SDL 2.32 puts the pointer where it was in
            # the fullscreen window relative to the window's corner; SDL 2.26
            # leaves it where it is. From the screen's bottom-right corner,
            # off the fullscreen picture, it comes back outside the window
            # either way: off the picture, where the recorder's pointer is.
            # From (0, 0) it came back into the window's top-left corner,
            # and the show's next frames drew the cursor there.
            python3 "$here/xclient.py" warp $((screenW - 1)) $((screenH - 1))
            fullscreen=1
        else
            waitSize 256 256
            fullscreen=0
        fi
        grab a
        findFrame "$tmp/shot.a.ppm" "$hashes" && [ "$frame" -eq "$paused" ] ||
            fail "$side after $row: not the paused frame $paused"
        resume
        pauseOnFrame
        echo "  $side: frame $frame, as without a key"
        resume
    done
    ;;
*)
    fail "unknown check $kind"
    ;;
esac
if [ "$kind" != end ]; then
    key Escape
    waitExit 60
    [ "$status" -eq 0 ] || fail "status $status after Escape, want 0"
fi
echo "ok: $row"
