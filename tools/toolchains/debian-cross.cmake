# Shared part of the cross toolchains: Debian's cross compiler for
# PLOVDEMO_CROSS_TRIPLE, the target's C and C++ runtime from its cross
# packages under /usr/<triple>, the target's libpng, zlib and GoogleTest
# unpacked by tools/cross.sh into PLOVDEMO_SYSROOT, and user-mode QEMU
# (PLOVDEMO_CROSS_QEMU), or the target's own loader where this machine runs
# the target's code (PLOVDEMO_CROSS_LOADER), to run what is built (ctest,
# test discovery and the asset compiler go through it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PLOVDEMO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PLOVDEMO_CROSS_TRIPLE}-g++)
# Debian's multiarch folders: <prefix>/lib/<multiarch name>, which is the
# triple but for 32-bit x86 (PLOVDEMO_CROSS_MULTIARCH).
if(NOT PLOVDEMO_CROSS_MULTIARCH)
  set(PLOVDEMO_CROSS_MULTIARCH ${PLOVDEMO_CROSS_TRIPLE})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${PLOVDEMO_CROSS_MULTIARCH})

set(PLOVDEMO_SYSROOT "" CACHE PATH "Folder holding the target's unpacked -dev packages (usr/include, usr/lib/<multiarch name>)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLOVDEMO_CROSS_TRIPLE PLOVDEMO_CROSS_QEMU PLOVDEMO_CROSS_LOADER
     PLOVDEMO_CROSS_MULTIARCH PLOVDEMO_SYSROOT)
set(CMAKE_FIND_ROOT_PATH ${PLOVDEMO_SYSROOT} /usr/${PLOVDEMO_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The unpacked libraries are linked statically, so under QEMU the programs need
# only the C and C++ runtime that the cross packages put under /usr/<triple>.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

if(PLOVDEMO_CROSS_QEMU)
  find_program(PLOVDEMO_QEMU NAMES ${PLOVDEMO_CROSS_QEMU} ${PLOVDEMO_CROSS_QEMU}-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLOVDEMO_QEMU} -L /usr/${PLOVDEMO_CROSS_TRIPLE})
else()
  # A machine this processor runs itself (32-bit x86 on x86-64): the target's
  # loader from its cross packages, with their libraries rather than any
  # 32-bit libraries the host may have.
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/${PLOVDEMO_CROSS_TRIPLE}/lib/${PLOVDEMO_CROSS_LOADER}
      --library-path /usr/${PLOVDEMO_CROSS_TRIPLE}/lib)
endif()
# How the target's programs run here, for tools/cross.sh's recordings.
set(PLOVDEMO_CROSS_RUNNER "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE INTERNAL "")
