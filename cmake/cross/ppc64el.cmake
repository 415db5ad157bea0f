# ppc64el: Debian's powerpc64le-linux-gnu cross compiler (scripts/cross).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(STRANDIX_CROSS_TRIPLE powerpc64le-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
