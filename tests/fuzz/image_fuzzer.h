#pragma once

#include <cstddef>
#include <cstdint>

// Writes the input to a private file with the given ending and loads it into
// a fresh Texture, the way start-up loads the floor image.
int loadFromBytes(const uint8_t* data, size_t size, const char* ending);
