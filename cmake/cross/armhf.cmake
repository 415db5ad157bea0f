# armhf: Debian's arm-linux-gnueabihf cross compiler (scripts/cross).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(STRANDIX_CROSS_TRIPLE arm-linux-gnueabihf)
# The notes that the parameter passing of some types changed in GCC 7.1 concern
# linking with code built before it; everything here is built by one compiler.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
