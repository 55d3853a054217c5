# 64-bit RISC-V (RV64GC, no vector unit assumed):
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/toolchains/riscv64.cmake
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(PLOVDEMO_CROSS_TRIPLE riscv64-linux-gnu)
set(PLOVDEMO_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
