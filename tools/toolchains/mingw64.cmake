# 64-bit Windows through Debian's MinGW-w64 cross compiler (the POSIX thread
# model, for std::thread), run under Wine:
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/mingw64.cmake -DPLOVDEMO_MINGW_PREFIX=DIR
# DIR holds what was built for the target beside MinGW's own libraries
# (GoogleTest, built from Debian's sources by tools/windows.sh). Everything is
# linked statically, so a program needs no DLL beyond those Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PLOVDEMO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLOVDEMO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLOVDEMO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PLOVDEMO_MINGW_TRIPLE}-windres)

set(PLOVDEMO_MINGW_PREFIX "" CACHE PATH "Folder of libraries built for the target (include, lib)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLOVDEMO_MINGW_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${PLOVDEMO_MINGW_PREFIX} /usr/${PLOVDEMO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's static archive, not its import library (CMake's Windows platform
# files put .dll.a first whatever the toolchain says).
set(ZLIB_USE_STATIC_LIBS ON)
# The C and C++ runtime and the thread library go into each program, and
# libssp with them: on MinGW the stack protector's and the checked calls'
# functions are a library, which the driver adds when it links with the flag.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fstack-protector-strong")

# Wine runs what is built: ctest, test discovery and the asset compiler go
# through it. The caller sets WINEPREFIX (tools/windows.sh keeps one in the
# build folder).
find_program(PLOVDEMO_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PLOVDEMO_WINE})
