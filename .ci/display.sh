#!/usr/bin/env bash
# The show loses its X server at random moments, five times with the server
# killed and five times with its connection dropped: each run must end within
# 1 s with one line on standard error and status 1 (tests/e2e/x11.sh checks).
# Runs on the build of the test pass.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${PLOVDEMO_BUILD:-build/release}/demo/plovdemo"
runs=${DISPLAY_RUNS:-5}
for run in $(seq "$runs"); do
  for check in lostdisplay windowkill; do
    echo "run $run: $(bash tests/e2e/x11.sh "$check" "$program" | tr '\n' ' ')"
  done
done
