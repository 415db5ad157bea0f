#include "texture/texture.h"

#include <GL/gl.h>

#include <cstddef>

int nextPowerOfTwo(int n) {
    int m = n - 1;
    int c = 0;
    while (m != 0) {
        ++c;
        m >>= 1;
    }
    return 1 << c;
}

Texture::~Texture() { release(); }

uint32_t* Texture::allocate(int w, int h) {
    texWidth = nextPowerOfTwo(w);
    texHeight = nextPowerOfTwo(h);
    pixels = new uint32_t[static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight)];
    width = w;
    height = h;
    if (glName == 0)
        glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    return pixels;
}

void Texture::release() {
    if (pixels != nullptr) {
        delete[] pixels;
        pixels = nullptr;
    }
}
