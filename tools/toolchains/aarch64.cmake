# 64-bit ARM, little-endian, unsigned char: cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PLOVDEMO_CROSS_TRIPLE aarch64-linux-gnu)
set(PLOVDEMO_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
