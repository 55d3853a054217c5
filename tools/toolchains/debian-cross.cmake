# Shared part of the cross toolchains: Debian's cross compiler for
# PLOVDEMO_CROSS_TRIPLE, the target's C and C++ runtime from its cross
# packages under /usr/<triple>, the target's libpng, zlib and GoogleTest
# unpacked by tools/cross.sh into PLOVDEMO_SYSROOT, and user-mode QEMU to run
# what is built (ctest, test discovery and the asset compiler go through it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PLOVDEMO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PLOVDEMO_CROSS_TRIPLE}-g++)
# Debian's multiarch folders: <prefix>/lib/<triple>.
set(CMAKE_LIBRARY_ARCHITECTURE ${PLOVDEMO_CROSS_TRIPLE})

set(PLOVDEMO_SYSROOT "" CACHE PATH "Folder holding the target's unpacked -dev packages (usr/include, usr/lib/<triple>)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLOVDEMO_CROSS_TRIPLE PLOVDEMO_CROSS_QEMU PLOVDEMO_SYSROOT)
set(CMAKE_FIND_ROOT_PATH ${PLOVDEMO_SYSROOT} /usr/${PLOVDEMO_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The unpacked libraries are linked statically, so under QEMU the programs need
# only the C and C++ runtime that the cross packages put under /usr/<triple>.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

find_program(PLOVDEMO_QEMU NAMES ${PLOVDEMO_CROSS_QEMU} ${PLOVDEMO_CROSS_QEMU}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PLOVDEMO_QEMU} -L /usr/${PLOVDEMO_CROSS_TRIPLE})
