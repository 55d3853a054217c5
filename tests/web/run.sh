#!/usr/bin/env bash
# The web page's browser test: builds the page (tools/web.sh) and the native
# reference (the recorder and web-soundlog, in PLOVDEMO_BUILD, by default
# build/release; a new folder gets the recorder alone), then runs the page
# tests with Node's test runner, one file at a time: headless Chromium
# (page, phone), Firefox ESR and WebKit (engines; the BiDi client needs
# Node's WebSocket). Arguments go to the page's CMake configuration.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web.sh "$@"
build=${PLOVDEMO_BUILD:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DPLOVDEMO_SDL=OFF -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target plovdemo-capture web-soundlog

export WEB_TEST_PAGE=$PWD/build/web
export WEB_TEST_RECORDER=$PWD/$build/demo/plovdemo-capture
export WEB_TEST_SOUNDLOG=$PWD/$build/tests/web/web-soundlog
# A browser that hangs fails the run in the end instead of holding it.
timeout 900 node --experimental-websocket --test --test-concurrency=1 tests/web/
