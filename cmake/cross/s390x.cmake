# s390x: Debian's s390x-linux-gnu cross compiler (scripts/cross).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(STRANDIX_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
