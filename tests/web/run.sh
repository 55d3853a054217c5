#!/usr/bin/env bash
# The web page's browser test: builds the page (tools/web.sh) and the native
# reference (the recorder and web-soundlog, in PLOVDEMO_BUILD, by default
# build/release; a new folder gets the recorder alone), then runs the page
# tests in headless Chromium with Node's test runner. Arguments go to the
# page's CMake configuration.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web.sh "$@"
build=${PLOVDEMO_BUILD:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DPLOVDEMO_SDL=OFF -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target plovdemo-capture web-soundlog

export WEB_TEST_PAGE=$PWD/build/web
export WEB_TEST_RECORDER=$PWD/$build/recorder/plovdemo-capture
export WEB_TEST_SOUNDLOG=$PWD/$build/tests/web/web-soundlog
# A browser that hangs fails the run in the end instead of holding it.
timeout 900 node --test tests/web/
