#pragma once

#include "texture/texture.h"

// Sends the whole canvas to the texture that allocate left bound, as a
// repeating, linearly filtered RGBA texture without mipmaps.
void uploadCanvas(const Texture& texture);
