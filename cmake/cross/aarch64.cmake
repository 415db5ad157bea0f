# aarch64: Debian's aarch64-linux-gnu cross compiler (scripts/cross).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(STRANDIX_CROSS_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
