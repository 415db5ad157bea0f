#include "web/glue/floor_file.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The name the program opens its floor image by.
const char FLOOR_FILE_NAME[] = "tex_tile.png";

std::vector<unsigned char> floorBytes;
bool floorHanded = false;

} // namespace

extern "C" std::FILE* webFopen(const char* path, const char* mode) {
    const bool reading = std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0;
    if (!floorHanded || !reading || std::strcmp(path, FLOOR_FILE_NAME) != 0) {
        errno = ENOENT;
        return nullptr;
    }
    // An empty download opens as an empty file, which the reader refuses.
    return fmemopen(floorBytes.data(), floorBytes.size(), "rb");
}

extern "C" {

// Room for the floor image's bytes, which the page writes there before main.
EMSCRIPTEN_KEEPALIVE unsigned char* webFloorImage(int bytes) {
    floorBytes.assign(bytes > 0 ? static_cast<std::size_t>(bytes) : 0, 0);
    floorHanded = true;
    return floorBytes.data();
}

} // extern "C"
