#!/usr/bin/env bash
# Builds TARGETs in BUILD, the native build that another build is compared
# with (the plain build's recorded runs, the web page's frames and sound). A
# folder not configured yet gets the recorder alone: no window, tests or
# benchmarks (tools/test.sh turns them on in the same folder later).
# usage: tools/refbuild.sh BUILD TARGET...   (JOBS=N limits the parallel build)
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: tools/refbuild.sh BUILD TARGET..." >&2
  exit 2
fi
build=$(realpath -m "$1")
shift
cd "$(dirname "$0")/.."
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DPLOVDEMO_SDL=OFF -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$@"
