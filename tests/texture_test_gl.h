#pragma once

// Shared pieces of the texture tests: the GL context, what GL holds for a
// texture, and the canvas a reader is expected to leave.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless_gl.h"
#include "texture/texture.h"

// One context for the whole test program, made on first use.
HeadlessGL& sharedGl();
#define ASSERT_GL_CONTEXT() ASSERT_TRUE(sharedGl().ok()) << sharedGl().why()

struct GlTextureImage {
    GLint width = 0;
    GLint height = 0;
    std::vector<std::uint32_t> words; // read back as RGBA bytes, like the canvas
};

// Level 0 of the named texture as GL holds it. Binds the texture.
GlTextureImage readTexture(GLuint name);

GLint maxTextureSize();

// Parameters of the texture bound to GL_TEXTURE_2D.
GLint boundTextureParameter(GLenum parameter);

// The texture's canvas as a vector, empty when it has none.
std::vector<std::uint32_t> canvasOf(const Texture& texture);

// A texWidth x texHeight canvas of opaque black with the width x height image
// in its top-left corner.
std::vector<std::uint32_t> expectedCanvas(int texWidth, int texHeight, int width, int height,
                                          const std::vector<std::uint32_t>& image);

// Open file descriptors of this process: unchanged across a load means the
// reader closed what it opened.
int openFileCount();

// What one reader call did: its result, what reached standard error, and how
// many files it left open.
struct LoadOutcome {
    int result;
    std::string errors;
    int filesLeftOpen;
};
LoadOutcome loadCapturing(Texture& texture, int (Texture::*reader)(const char*),
                          const std::string& path);

// While one lives, the program's nothrow array new, which Texture::allocate
// asks for its canvas, returns null: memory running out, on demand.
struct CanvasAllocationFails {
    CanvasAllocationFails();
    ~CanvasAllocationFails();
    CanvasAllocationFails(const CanvasAllocationFails&) = delete;
    CanvasAllocationFails& operator=(const CanvasAllocationFails&) = delete;
};

// A Texture as constructed: no canvas, no GL name, all sizes 0.
void expectUntouched(const Texture& texture);

inline std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return r | (g << 8) | (b << 16) | (static_cast<std::uint32_t>(a) << 24);
}

const std::uint32_t OPAQUE_BLACK = 0xff000000u;

// Equal word for word; on a mismatch says how many differ and shows the first.
::testing::AssertionResult sameWords(const std::vector<std::uint32_t>& actual,
                                     const std::vector<std::uint32_t>& expected);
