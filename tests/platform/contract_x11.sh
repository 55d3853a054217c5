#!/usr/bin/env bash
# contract_x11.sh PROGRAM -- the SDL backend's contract cases that need a real
# X server (the pointer: SDL's dummy video driver keeps no screen position of
# it), on SDL's X11 driver on an Xvfb of their own. Every case named must run
# and pass: one that is missing or skipped fails the check.
# Exit 77 (skipped) when Xvfb is missing, unless CI=true, where that fails.
set -uo pipefail
program=$1
cases=(Contract.PointerReadsTheClientPixelUnderIt)

# shellcheck source=tests/e2e/common.sh
. "$(dirname "$0")/../e2e/common.sh"
for tool in Xvfb xprop; do command -v "$tool" >/dev/null || missing "$tool"; done

startXvfb 1279 1023
waitConnect
filter=$(IFS=:; echo "${cases[*]}")
CONTRACT_SDL_VIDEO=x11 SDL_AUDIODRIVER=dummy "$program" --gtest_filter="$filter" >"$out" 2>"$err"
status=$?
cat "$out"
[ "$status" -eq 0 ] || fail "status $status"
for name in "${cases[@]}"; do
    grep -qx "\[       OK \] $name ([0-9]* ms)" "$out" || fail "$name did not run and pass"
done
! grep -q '^\[  SKIPPED \]' "$out" || fail "a case was skipped"
echo "ok: ${#cases[@]} cases on SDL's X11 driver"
