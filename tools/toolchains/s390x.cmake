# IBM Z, big-endian, unsigned char: cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/s390x.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PLOVDEMO_CROSS_TRIPLE s390x-linux-gnu)
set(PLOVDEMO_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
