# Sourced by the scripts that run Debian's Emscripten.
# Its HTML step fails under another python3 that comes first on PATH.
export EMSDK_PYTHON=/usr/bin/python3
# Its JS optimiser needs acorn, which Debian installs there; a node that is
# not Debian's does not look there by itself.
export NODE_PATH=/usr/share/nodejs
EM_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
