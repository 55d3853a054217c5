# 32-bit x86 (i686: 32-bit size_t and long, 4-byte aligned 64-bit integers, x87
# floating point), run natively on x86-64 by the target's own loader:
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/i386.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PLOVDEMO_CROSS_TRIPLE i686-linux-gnu)
set(PLOVDEMO_CROSS_MULTIARCH i386-linux-gnu)
set(PLOVDEMO_CROSS_LOADER ld-linux.so.2)
# Without SSE, GCC warns that the 16-byte vector blocks of the row kernels
# (image/rgb888.h) are returned another way than with it: a note about
# mixing code built with and without SSE, which no build here does. And GCC
# 12 sees overlapping copies inside std::string's operator+ on this target
# alone (GCC bug 105329, fixed in GCC 13), where there are none.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi -Wno-restrict")
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
