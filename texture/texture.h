#pragma once

#include <cstdint>

// Smallest power of two not below n: 1 for n <= 1, and 0 when the answer
// does not fit an int (n above 2^30), so no caller can shift into the sign bit.
int nextPowerOfTwo(int n);

// The floor image: a power-of-two canvas of RGBA words in memory, and the GL
// texture object it is uploaded to. The GL name is never deleted; it goes with
// the context. Making, holding and destroying one needs neither GL nor an
// image library (the scene holds one): only allocate and the readers do.
class Texture {
  public:
    // texWidth x texHeight words, row-major, row 0 = the image's top row; one
    // word is the bytes R, G, B, A in memory order.
    uint32_t* pixels = nullptr;
    unsigned int glName = 0;
    int width = 0;
    int height = 0;
    int texWidth = 0;
    int texHeight = 0;

    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    ~Texture() { release(); }
    // Needs a current GL context; leaves the texture bound to GL_TEXTURE_2D.
    // Returns the uncleared canvas, or null when none could be obtained (the
    // sizes are stored and the name bound all the same).
    uint32_t* allocate(int width, int height);
    // Frees the canvas; the GL name and the sizes stay.
    void release() {
        delete[] pixels;
        pixels = nullptr;
    }

    // Chooses the reader by the name's ending; 0 on success, -1 on failure.
    // The readers need a current GL context.
    int load(const char* path);
    int loadPng(const char* path);
    int loadJpeg(const char* path);
};
