# riscv64: Debian's riscv64-linux-gnu cross compiler (scripts/cross).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(STRANDIX_CROSS_TRIPLE riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
