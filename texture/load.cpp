/*
 * Picks a reader by the path's last characters and passes on its result; the file's contents play
 * no part in the choice.
 */
#include <cstring>

#include "texture/texture.h"

namespace {

// Exact, case-sensitive comparison of the name's last characters.
bool endsWith(const char* name, std::size_t length, const char* ending) {
    const std::size_t endingLength = std::strlen(ending);
    // The length test keeps the pointer from starting before the name.
    return length >= endingLength &&
           std::memcmp(name + length - endingLength, ending, endingLength) == 0;
}

} // namespace

int Texture::load(const char* path) {
    const std::size_t length = std::strlen(path);
    if (endsWith(path, length, "jpg"))
        return loadJpeg(path);
    if (endsWith(path, length, "jpeg"))
        return loadJpeg(path);
    if (endsWith(path, length, "png"))
        return loadPng(path);
    return -1;
}
