#!/usr/bin/env bash
# Installs what is missing, builds PLOVDEMO and runs every test.
# PLOVDEMO_BUILD names the build folder; extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
build="${PLOVDEMO_BUILD:-build/release}"
cmake -S . -B "$build" -DBUILD_TESTING=ON -DPLOVDEMO_BENCH=ON -DPLOVDEMO_CAPTURE=ON "$@"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
