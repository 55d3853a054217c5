#!/usr/bin/env bash
# The show on native Wayland (weston nested in Xvfb, no DISPLAY): it starts,
# takes keys and ends with status 0 on Escape, and a lost compositor ends it
# with one line and status 1; then the maximise check under openbox. A
# missing tool fails here instead of skipping. Runs on the build of the test
# pass; installs the wayland group.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh wayland
build=${PLOVDEMO_BUILD:-build/release}
export CI=true
for check in keys lost; do
  bash tests/e2e/wayland.sh "$check" "$build/demo/plovdemo"
done
E2E_WM=openbox E2E_RECORDER="$build/demo/plovdemo-capture" bash tests/e2e/x11.sh maximise "$build/demo/plovdemo"
