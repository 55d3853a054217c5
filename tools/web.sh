#!/usr/bin/env bash
# Builds the show as a web page into build/web/ with Emscripten (the web
# preset: tools/toolchains/emscripten.cmake, the tree in build/web-cmake),
# installing what is missing, and prints the command that serves it.
# usage: tools/web.sh [CMAKE_OPTION...]   (JOBS=N limits the parallel build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh web
cmake --preset web "$@"
cmake --build --preset web -j "${JOBS:-$(nproc)}"

page=build/web
echo "web: the page is in $page; serve it and open http://localhost:8000/ with:"
echo "    python3 -m http.server -d $page 8000"
