#!/usr/bin/env bash
# Builds the show as a web page into build/web/ with Emscripten, installing
# what is missing, and prints the command that serves it.
# usage: tools/web.sh [CMAKE_OPTION...]   (JOBS=N limits the parallel build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh web

# em++ runs Node scripts that need acorn, which Debian installs in a folder
# that Node does not search by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
page=build/web
tree=build/web-cmake
# The toolchain file directly, not emcmake: emcmake hands Node a flag that
# current Node refuses, and Node runs the asset compiler during the build.
cmake -S . -B "$tree" \
  -DCMAKE_TOOLCHAIN_FILE="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DPLOVDEMO_WEB=ON -DPLOVDEMO_SDL=OFF -DPLOVDEMO_CAPTURE=OFF -DBUILD_TESTING=OFF -DPLOVDEMO_BENCH=OFF \
  -DPLOVDEMO_WEB_DIR="$PWD/$page" "$@"
cmake --build "$tree" -j "${JOBS:-$(nproc)}"

echo "web: the page is in $page; serve it and open http://localhost:8000/ with:"
echo "    python3 -m http.server -d $page 8000"
