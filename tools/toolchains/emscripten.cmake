# The web page's build: Emscripten's own toolchain file, wherever em-config says
# Emscripten lives (Debian: /usr/share/emscripten), and Node to run the
# programs the build makes for itself (the asset compiler) and its scripts.
#   cmake --preset web, or cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/emscripten.cmake
# Not emcmake: emcmake hands Node a flag that current Node refuses.
# em++ runs Node scripts that need acorn, which Debian installs in a folder that
# Node does not search by itself: the build needs NODE_PATH=/usr/share/nodejs
# in its environment (the preset sets it).
execute_process(COMMAND em-config EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE PLOVDEMO_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR NOT EXISTS "${PLOVDEMO_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "Emscripten was not found (em-config EMSCRIPTEN_ROOT): run 'bash tools/deps.sh web'")
endif()
find_program(PLOVDEMO_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PLOVDEMO_NODE})
include(${PLOVDEMO_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
