# 32-bit ARM with hardware floating point (ARMv7, NEON optional, unsigned char):
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(PLOVDEMO_CROSS_TRIPLE arm-linux-gnueabihf)
set(PLOVDEMO_CROSS_QEMU qemu-arm)
# GCC 12 sees overlapping copies inside std::string's operator+ on 32-bit
# targets (GCC bug 105329, fixed in GCC 13), where there are none.
set(CMAKE_CXX_FLAGS_INIT -Wno-restrict)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
