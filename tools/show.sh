#!/usr/bin/env bash
# Installs what is missing, builds PLOVDEMO and runs the show in a window;
# arguments go to the show (bash tools/show.sh --scale auto).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh show capture  # the build makes the recorder too
build=build/release
# The show group installs no test tools: the tests and benchmarks stay unbuilt
# here (tools/test.sh turns them back on in the same folder).
cmake -S . -B "$build" -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
exec "$build/demo/plovdemo" "$@"
