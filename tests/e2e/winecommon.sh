# winecommon.sh -- what the Wine checks (wine.sh, wineuser.sh, wineinstall.sh)
# share beyond common.sh: the show's window found and placed, and ended with
# Escape. Sourced after common.sh, never run; the sourcing script sets
# screenW and screenH and starts the program it looks for, setting pid.
# shellcheck shell=bash

# Sets window to the first visible window named PLOVDEMO, waiting up to 60 s
# for the program $1 names.
window=""
findShowWindow() {
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^PLOVDEMO$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no visible window named PLOVDEMO ($1)"
}

# Waits up to 5 s for a W x H client area whose outer frame is centred. With
# no window manager Wine draws no frame on the X server, but Windows' own
# frame is there: left and right borders alike, and a caption above, so the
# client area is centred across and lies at most the caption's height
# (below 40 pixels) lower than centred. Sets clientX and clientY.
clientX=0
clientY=0
waitCentred() {
    : "${screenW:?}" "${screenH:?}"
    local geometry="" w h x y deadline=$((SECONDS + 30))
    while :; do
        geometry=$(clientGeometry)
        IFS=x+ read -r w h x y <<<"$geometry"
        if [ "$w" = "$1" ] && [ "$h" = "$2" ] && [ "$x" -eq $(((screenW - $1) / 2)) ] &&
            [ "$y" -ge $(((screenH - $2) / 2)) ] && [ "$y" -lt $(((screenH - $2) / 2 + 40)) ]; then
            # shellcheck disable=SC2034  # read by the sourcing script
            clientX=$x
            # shellcheck disable=SC2034
            clientY=$y
            return
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "client area $geometry, want ${1}x${2} centred"
        sleep 0.1
    done
}

# Escape in the window ends the program $1 names with status 0.
escapeEnds() {
    xdotool windowfocus "$window" 2>/dev/null
    xdotool key Escape
    waitExit 60
    [ "${status:?}" -eq 0 ] || fail "status $status after Escape ($1), want 0"
}
