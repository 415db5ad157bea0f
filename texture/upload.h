#pragma once

#include <cstdio>

#include "texture/texture.h"

// Sends the whole canvas to the texture that allocate left bound, as a
// repeating, linearly filtered RGBA texture without mipmaps.
void uploadCanvas(const Texture& texture);

// Fills the texture's canvas from a file opened for it.
using CanvasReader = int (*)(Texture& texture, std::FILE* file);

// Opens path, lets read fill the canvas, closes the file and uploads. A failed
// read frees the canvas: nothing was uploaded and nothing reads it again.
// 0 on success, -1 on failure.
int readAndUpload(Texture& texture, const char* path, CanvasReader read);
