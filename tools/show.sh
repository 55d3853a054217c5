#!/usr/bin/env bash
# Installs what is missing, builds PLOVDEMO and runs the show in a window;
# arguments go to the show (bash tools/show.sh --scale auto).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh show
build=build/release
# Only what the show needs: the recorder, the tests and the benchmarks stay
# unbuilt here (tools/test.sh turns them back on in the same folder).
cmake -S . -B "$build" -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF -DPLOVDEMO_CAPTURE=OFF
cmake --build "$build" -j "$(nproc)"
exec "$build/demo/plovdemo" "$@"
