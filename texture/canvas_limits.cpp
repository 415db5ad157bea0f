/*
 * Rounds each image side up to a power of two, then checks the sides against GL's limit and the
 * byte count against the address range.
 */
#include "texture/canvas_limits.h"

#include <GL/gl.h>

#include <cstddef>

namespace {

std::uint64_t widePowerOfTwo(std::uint64_t n) {
    std::uint64_t p = 1;
    // 300 gives 512; 0 gives 1, so canvasFitsGl must refuse zero itself.
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

std::uint64_t canvasBytes(std::uint32_t width, std::uint32_t height) {
    return widePowerOfTwo(width) * widePowerOfTwo(height) * 4;
}

bool canvasFitsGl(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize <= 0)
        return false;
    const std::uint64_t texWidth = widePowerOfTwo(width);
    const std::uint64_t texHeight = widePowerOfTwo(height);
    const std::uint64_t limit = static_cast<std::uint64_t>(maxSize);
    if (texWidth > limit || texHeight > limit)
        return false;
    // Both sides are at most 2^30 here, so the product peaks at 2^62.
    const std::uint64_t bytes = canvasBytes(width, height);
    return bytes <= SIZE_MAX && bytes <= static_cast<std::uint64_t>(PTRDIFF_MAX);
}
