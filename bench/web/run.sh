#!/usr/bin/env bash
# By-hand benchmark of the web page (bench/web/bench.mjs): builds the page and
# the timing program for the browser (tools/web.sh's folders) and natively
# (PLOVDEMO_BUILD, by default build/release), then prints the ratios, and
# where the page's frame spends its time (bench/web/profile.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web.sh
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --build build/web-cmake -j "${JOBS:-$(nproc)}" --target web-framebench web-framebench-plain
build=${PLOVDEMO_BUILD:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DPLOVDEMO_SDL=OFF -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_CAPTURE=OFF -DPLOVDEMO_WEB=OFF
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target web-framebench
node bench/web/bench.mjs "$build/bench/web/web-framebench" build/web-cmake/bench/web/web-framebench.js \
  build/web-cmake/bench/web/web-framebench-plain.js build/web
node bench/web/profile.mjs build/web build/web-cmake/bench/web/web-framebench.js
