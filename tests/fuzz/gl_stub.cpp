// A stand-in for the few GL calls the image readers make, so the fuzzers run
// fast with no driver. The upload reads every word of the canvas, so a canvas
// smaller than its stated size shows up under AddressSanitizer.
#include <GL/gl.h>

#include <cstdint>

namespace {
GLuint nextName = 1;
GLuint bound = 0;
volatile uint32_t sink = 0;
} // namespace

// Small enough to keep each run quick, large enough for every seed.
const GLint kStubMaxTextureSize = 4096;

extern "C" {

void glGenTextures(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i)
        names[i] = nextName++;
}

void glBindTexture(GLenum, GLuint name) {
    bound = name;
}

void glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum,
                  const void* pixels) {
    if (bound == 0 || pixels == nullptr || width <= 0 || height <= 0)
        return;
    const uint32_t* words = static_cast<const uint32_t*>(pixels);
    uint32_t acc = 0;
    for (long i = 0, n = static_cast<long>(width) * height; i < n; ++i)
        acc ^= words[i];
    sink = acc;
}

void glTexParameterf(GLenum, GLenum, GLfloat) {}

void glGetIntegerv(GLenum pname, GLint* params) {
    if (pname == GL_MAX_TEXTURE_SIZE)
        *params = kStubMaxTextureSize;
    else
        *params = 0;
}

} // extern "C"
