# i686: Debian's i686-linux-gnu cross compiler (scripts/cross), with double
# arithmetic in SSE2 registers. GCC's default there, the x87 unit, keeps
# intermediate results in 80 bits and gives another rope; the build refuses it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(STRANDIX_CROSS_TRIPLE i686-linux-gnu)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
