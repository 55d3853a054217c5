#!/usr/bin/env bash
# Installs what is missing, builds PLOVDEMO and runs every test: the configure,
# build and test presets of CMakePresets.json, release unless PLOVDEMO_PRESET
# names another (sanitize, plain, tsan, fuzz, web); extra arguments go to
# CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PLOVDEMO_PRESET:-release}"
group="test"
[ "$preset" = web ] && group=web-test
bash tools/deps.sh "$group"
cmake --preset "$preset" "$@"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
