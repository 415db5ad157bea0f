/*
 * Gives the texture tests one shared headless context and the means to compare what a load left
 * with what it should have left. expectedCanvas builds the wanted words, canvasOf and readTexture
 * fetch the actual ones from memory and from GL, and sameWords reports the difference.
 * loadCapturing wraps a reader call to record its messages and leaked descriptors. A flag held by
 * CanvasAllocationFails makes the replaced array new fail.
 */
#include "texture_test_gl.h"

#include <dlfcn.h>

#include <filesystem>
#include <new>

#include "stderr_capture.h"

HeadlessGL& sharedGl() {
    static HeadlessGL gl(64, 64);
    return gl;
}

GlTextureImage readTexture(GLuint name) {
    GlTextureImage image;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
    // A level without an image reports size 0 and leaves words empty. Otherwise the vector must be
    // sized before glGetTexImage writes into it, one 32-bit word for each four-byte pixel.
    if (image.width > 0 && image.height > 0) {
        image.words.assign(static_cast<std::size_t>(image.width) * image.height, 0u);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.words.data());
    }
    return image;
}

GLint maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

GLint boundTextureParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

std::vector<std::uint32_t> canvasOf(const Texture& texture) {
    if (texture.pixels == nullptr)
        return {};
    return std::vector<std::uint32_t>(texture.pixels,
                                      texture.pixels + static_cast<std::size_t>(texture.texWidth) *
                                                           texture.texHeight);
}

std::vector<std::uint32_t> expectedCanvas(int texWidth, int texHeight, int width, int height,
                                          const std::vector<std::uint32_t>& image) {
    // Starts all black, then copies row by row with two strides. With texWidth 4 and width 3,
    // pixel x = 1, y = 2 goes from image[7] to canvas[9].
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(texWidth) * texHeight, OPAQUE_BLACK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas[static_cast<std::size_t>(y) * texWidth + x] =
                image[static_cast<std::size_t>(y) * width + x];
    return canvas;
}

int openFileCount() {
    int count = 0;
    // Listing the directory takes a descriptor of its own, which is counted too, so use the result
    // to compare two calls and not as an exact total.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

::testing::AssertionResult sameWords(const std::vector<std::uint32_t>& actual,
                                     const std::vector<std::uint32_t>& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << actual.size() << " words where " << expected.size() << " were expected";
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // The count rises only on a mismatch, and the old value is 0 just once, so first keeps the
        // earliest differing index.
        if (actual[i] != expected[i] && differing++ == 0)
            first = i;
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " words differ; first at index " << first << ": 0x" << std::hex
           << actual[first] << " where 0x" << expected[first] << " was expected";
}

LoadOutcome loadCapturing(Texture& texture, int (Texture::*reader)(const char*),
                          const std::string& path) {
    // Counted before the capture opens its descriptors, and again after finish() has closed them,
    // so the difference is the reader's alone.
    const int files = openFileCount();
    StderrCapture capture;
    const int result = (texture.*reader)(path.c_str());
    std::string errors = capture.finish();
    return {result, errors, openFileCount() - files};
}

void expectUntouched(const Texture& texture) {
    EXPECT_EQ(texture.pixels, nullptr);
    EXPECT_EQ(texture.glName, 0u);
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(texture.height, 0);
    EXPECT_EQ(texture.texWidth, 0);
    EXPECT_EQ(texture.texHeight, 0);
}

namespace {
bool arrayNewFails = false;
} // namespace

CanvasAllocationFails::CanvasAllocationFails() {
    arrayNewFails = true;
}

CanvasAllocationFails::~CanvasAllocationFails() {
    arrayNewFails = false;
}

// Replaces the nothrow array new for the whole test program. Unless failing on
// purpose it hands the request to the definition it replaces (the C++
// runtime's, or the sanitizer's), so each block still goes back to the
// delete[] that belongs to it.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    // Null is how the nothrow form reports failure. Ordinary new is not replaced, so strings and
    // vectors still get memory while the flag is set.
    if (arrayNewFails)
        return nullptr;
    using ArrayNew = void* (*)(std::size_t, const std::nothrow_t&);
    // Looks up the next definition by this operator's mangled name, in which m stands for an
    // unsigned long size. The static keeps the lookup to the first call that gets this far.
    static const ArrayNew next =
        reinterpret_cast<ArrayNew>(dlsym(RTLD_NEXT, "_ZnamRKSt9nothrow_t"));
    return next(size, tag);
}
