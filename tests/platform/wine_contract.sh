#!/usr/bin/env bash
# wine_contract.sh TESTS.EXE -- the Windows host's contract test under Wine on
# an Xvfb of its own: Wine makes no window without a display, and its desktop
# belongs to the display its server started on, so the server of the caller's
# WINEPREFIX starts anew here (one such run at a time).
set -uo pipefail
tests=$1
# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/../e2e/common.sh"
for tool in Xvfb xprop wine wineserver; do command -v "$tool" >/dev/null || missing "$tool"; done
stopHelpers() { wineserver -k 2>/dev/null; }
startXvfb 1279 1023
waitConnect
wineserver -k 2>/dev/null
wineserver -w
# Wine's ALSA driver on ALSA's null device: a device that plays, on every
# machine alike, whatever sound card it has or lacks.
printf '</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n' >"$tmp/asound.conf"
ALSA_CONFIG_PATH=$tmp/asound.conf WINEDLLOVERRIDES="winepulse.drv,wineoss.drv=d;mscoree,mshtml=" wine "$tests"
