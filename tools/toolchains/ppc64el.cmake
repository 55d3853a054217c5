# 64-bit little-endian POWER (POWER8 and later, VSX, unsigned char):
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/ppc64el.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(PLOVDEMO_CROSS_TRIPLE powerpc64le-linux-gnu)
set(PLOVDEMO_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
