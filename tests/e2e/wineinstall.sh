#!/usr/bin/env bash
# wineinstall.sh SETUP.EXE VERSION -- the installer's round trip under Wine,
# in a Wine prefix of its own on an Xvfb of its own: a silent install (/S)
# puts the programs, the Start-menu entry and the uninstall entry in place
# for the user, and with /SCREENSAVER makes plovdemo.scr the screensaver;
# the show starts from the installed folder and from the Start-menu entry,
# and a silent uninstall leaves no file, entry or key behind and the
# screensaver chosen before in place again. Prints "ok: CHECK" for each; the first failure ends the run with
# status 1.
set -uo pipefail
if [ $# -ne 2 ]; then
    echo "usage: tests/e2e/wineinstall.sh SETUP.EXE VERSION" >&2
    exit 2
fi
setup=$(realpath "$1")
version=$2
screenW=1279
screenH=1023

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/common.sh"
# shellcheck source=tests/e2e/winecommon.sh
. "$(dirname "$0")/winecommon.sh"
for tool in Xvfb xwininfo xdotool wine winepath; do
    command -v "$tool" >/dev/null || missing "$tool"
done
stopHelpers() { wineserver -k 2>/dev/null; }
export WINEPREFIX=$tmp/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="

startXvfb "$screenW" "$screenH"
wineboot --init >/dev/null 2>&1
wineserver -w
unixPath() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
profile=$(unixPath %USERPROFILE%)
folder=$(unixPath %LOCALAPPDATA%)/Programs/PLOVDEMO
shortcut="$(unixPath %APPDATA%)/Microsoft/Windows/Start Menu/Programs/PLOVDEMO.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\PLOVDEMO'
desktop='HKCU\Control Panel\Desktop'
previous='C:\windows\system32\other.scr'  # the screensaver the user had before
screensaver() { wine reg query "$desktop" /v SCRNSAVE.EXE 2>/dev/null | tr -d '\r' | sed -n 's/^ *SCRNSAVE.EXE *REG_SZ *//p'; }
[ -d "$profile" ] || fail "no user profile at $profile"
# What the user's profile holds before: the uninstall leaves the same files.
files() { (cd "$profile" && find . -type f | sort); }
before=$(files)

check_install() {
    wine reg add "$desktop" /v SCRNSAVE.EXE /d "$previous" /f >/dev/null 2>&1
    wine "$setup" /S /SCREENSAVER >"$out" 2>"$err"
    status=$?
    wineserver -w
    [ "$status" -eq 0 ] || fail "the silent install ended with status $status"
    for file in plovdemo.exe plovdemo.com plovdemo.scr plovdemo-capture.exe README.txt uninstall.exe; do
        [ -f "$folder/$file" ] || fail "no $file in $folder"
    done
    [ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
    grep -aqF 'PLOVDEMO\plovdemo.exe' "$shortcut" || fail "the Start-menu entry does not start plovdemo.exe"
    local entry
    entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
    for want in "DisplayName    REG_SZ    PLOVDEMO" "DisplayVersion    REG_SZ    $version" \
                "UninstallString    REG_SZ    \"C:\\users\\" 'PLOVDEMO\uninstall.exe"'; do
        grep -qF "$want" <<<"$entry" || fail "the uninstall entry has no '$want': $entry"
    done
    local chosen
    chosen=$(screensaver)
    [ "$(winepath -u "$chosen" 2>/dev/null)" = "$folder/plovdemo.scr" ] || fail "the screensaver is '$chosen', want plovdemo.scr"
}

# The installed programs run: the version from the console twin, the show's
# window from plovdemo.exe and from the Start-menu entry, ended with Escape.
check_run() {
    local got how
    got=$(wine "$folder/plovdemo.com" --version 2>/dev/null | tr -d '\r')
    [ "$got" = "plovdemo $version" ] || fail "the installed plovdemo.com --version printed '$got'"
    for how in program shortcut; do
        if [ "$how" = program ]; then
            wine "$folder/plovdemo.exe" --mute >"$out" 2>"$err" &
        else
            wine start /wait /unix "$shortcut" >"$out" 2>"$err" &
        fi
        pid=$!
        findShowWindow "the installed show, $how"
        escapeEnds "$how"
    done
}

# The uninstaller hands over to a copy of itself in the temporary folder and
# returns; the prefix's server ends when every process has.
check_uninstall() {
    wine "$folder/uninstall.exe" /S >"$out" 2>"$err"
    status=$?
    wineserver -w
    [ "$status" -eq 0 ] || fail "the silent uninstall ended with status $status"
    [ ! -e "$folder" ] || fail "$folder is still there: $(ls -A "$folder")"
    [ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
    wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
    wine reg query 'HKCU\Software\PLOVDEMO' >/dev/null 2>&1 && fail "the key HKCU\Software\PLOVDEMO is still there"
    [ "$(screensaver)" = "$previous" ] || fail "the screensaver is '$(screensaver)' after the uninstall, want $previous"
    [ "$(files)" = "$before" ] || fail "files left in the profile: $(comm -13 <(echo "$before") <(files))"
}

for check in install run uninstall; do
    "check_$check"
    echo "ok: $check"
done
