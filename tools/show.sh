#!/usr/bin/env bash
# Installs what is missing, builds PLOVDEMO and runs the show in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh show
build=build/release
cmake -S . -B "$build"
cmake --build "$build" -j "$(nproc)"
if [ ! -x "$build/demo/plovdemo" ]; then
  echo "plovdemo: the show is not built yet; only the libraries and their tests exist so far."
  exit 1
fi
exec "$build/demo/plovdemo"
