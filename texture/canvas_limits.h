#pragma once

#include <cstdint>

// Whether an image of this size can become a canvas that GL accepts: both
// sides at least 1, both power-of-two canvas sides within GL_MAX_TEXTURE_SIZE,
// and the canvas's byte count representable. Computed in 64 bits, so header
// values of any size are judged before anything is allocated. Needs a current
// GL context; without one nothing fits.
bool canvasFitsGl(std::uint32_t width, std::uint32_t height);

// Bytes of the power-of-two canvas for an image of this size. Only for sizes
// within GL_MAX_TEXTURE_SIZE (below 2^31 a side), where the product cannot wrap.
std::uint64_t canvasBytes(std::uint32_t width, std::uint32_t height);
