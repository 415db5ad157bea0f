#include "texture/texture.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <new>

int nextPowerOfTwo(int n) {
    if (n <= 1)
        return 1;
    int m = n - 1;
    int c = 0;
    while (m != 0) {
        ++c;
        m >>= 1;
    }
    // 1 << 31 would overflow an int.
    if (c > 30)
        return 0;
    return 1 << c;
}

namespace {

// Words in a texWidth x texHeight canvas, or 0 when its byte count cannot be
// represented.
std::size_t canvasWords(int texWidth, int texHeight) {
    if (texWidth <= 0 || texHeight <= 0)
        return 0;
    const std::uint64_t words =
        static_cast<std::uint64_t>(texWidth) * static_cast<std::uint64_t>(texHeight);
    const std::uint64_t limit = static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(uint32_t);
    if (words > limit || words > SIZE_MAX / sizeof(uint32_t))
        return 0;
    return static_cast<std::size_t>(words);
}

} // namespace

uint32_t* Texture::allocate(int w, int h) {
    // A second allocate replaces the canvas instead of leaking it.
    release();
    texWidth = nextPowerOfTwo(w);
    texHeight = nextPowerOfTwo(h);
    const std::size_t words = (w >= 1 && h >= 1) ? canvasWords(texWidth, texHeight) : 0;
    if (words != 0)
        pixels = new (std::nothrow) uint32_t[words];
    width = w;
    height = h;
    if (glName == 0)
        glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    return pixels;
}
