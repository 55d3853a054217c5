#!/usr/bin/env bash
# Windows through MinGW-w64 and Wine: the cross build with warnings as errors,
# its unit tests under Wine, the runs of tools/hashrun.sh frame for frame and
# sample for sample against this machine's recorder, the zip and the installer
# (installed and uninstalled under Wine); its ctest run
# holds the show's window under Wine on Xvfb (tests/e2e/wine.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
# The test pass has built the host's recorder already.
if [ -x build/release/recorder/plovdemo-capture ]; then
  export PLOVDEMO_HOST_CAPTURE=build/release/recorder/plovdemo-capture
fi
bash tools/windows.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
echo "windows: took $((SECONDS - start)) s"
