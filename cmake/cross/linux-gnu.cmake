# Shared by the toolchain files in this folder: Debian's cross compiler for
# STRANDIX_CROSS_TRIPLE, programs linked statically so that qemu-user runs
# them without a sysroot. Each target's file sets the triple, the processor
# and any flags its arithmetic needs, then includes this one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${STRANDIX_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${STRANDIX_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
