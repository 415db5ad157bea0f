// Choosing the reader by the name's ending.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "image_fixtures.h"
#include "texture/texture.h"
#include "texture_test_gl.h"

namespace {
int fopenCalls = 0;
}

// Counts every fopen in this test program and passes it on, so a test can
// tell "no file opened" from "opened and rejected".
extern "C" FILE* fopen(const char* __restrict path, const char* __restrict mode) {
    using Fopen = FILE* (*)(const char*, const char*);
    static const Fopen real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
    ++fopenCalls;
    return real(path, mode);
}

namespace {

enum class Holds { Png, Jpeg };

TEST(TextureLoad, EndingChoosesTheReader) {
    ASSERT_GL_CONTEXT();
    TempDir dir;
    ASSERT_FALSE(dir.root().empty());
    const std::string pngFile = dir.path("image.png.bytes");
    const std::string jpegFile = dir.path("image.jpg.bytes");
    ASSERT_TRUE(writePng(
        pngFile, rgbPng(2, 2, {rgba(1, 2, 3), rgba(4, 5, 6), rgba(7, 8, 9), rgba(10, 11, 12)})));
    ASSERT_TRUE(writeJpeg(jpegFile, JpegFixture::solid(8, 8, JCS_RGB, JCS_YCbCr, {90, 90, 90})));

    // Each file holds an image its name's reader decodes, so a wrong choice
    // fails and a right one succeeds; names without a known ending are
    // refused before anything is opened.
    const struct {
        const char* name;
        Holds holds;
        int result;
        int opens;
    } cases[] = {
        {"tex_tile.png", Holds::Png, 0, 1}, {"floor.jpg", Holds::Jpeg, 0, 1},
        {"floor.jpeg", Holds::Jpeg, 0, 1},  {"jpg", Holds::Jpeg, 0, 1},
        {"xjpg", Holds::Jpeg, 0, 1},        {"png", Holds::Png, 0, 1},
        {"floor.PNG", Holds::Png, -1, 0},   {"floor.Jpg", Holds::Jpeg, -1, 0},
        {"floor.JPEG", Holds::Jpeg, -1, 0}, {"floor.bmp", Holds::Png, -1, 0},
        {"pg", Holds::Png, -1, 0},          {"floor.png.txt", Holds::Png, -1, 0},
        {"floor.jpg ", Holds::Jpeg, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path(c.name);
        ASSERT_TRUE(
            writeFileBytes(path, readFileBytes(c.holds == Holds::Png ? pngFile : jpegFile)));
        Texture texture;
        const int before = fopenCalls;
        EXPECT_EQ(texture.load(path.c_str()), c.result);
        EXPECT_EQ(fopenCalls - before, c.opens);
        if (c.result != 0) {
            EXPECT_EQ(texture.pixels, nullptr);
            EXPECT_EQ(texture.glName, 0u);
        }
    }
}

TEST(TextureLoad, ReturnsTheReadersFailure) {
    ASSERT_GL_CONTEXT();
    TempDir dir;
    Texture texture;
    EXPECT_EQ(texture.load(dir.path("absent.png").c_str()), -1);
    EXPECT_EQ(texture.load(dir.path("absent.jpeg").c_str()), -1);
    EXPECT_EQ(texture.glName, 0u);
}

} // namespace
