// Both image readers when they fail after the canvas would be allocated: the
// file breaks off or goes wrong partway into the image, or memory runs out for
// the canvas. Either way the reader returns -1 with the sizes stored and the
// name bound, no canvas left behind, nothing uploaded, no file left open, and
// nothing on standard error but what the image library itself prints.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "texture/texture.h"
#include "texture_test_gl.h"

namespace {

// Noise compresses badly, so the PNG's image data is long enough to cut.
std::vector<std::uint32_t> noise(int count) {
    std::vector<std::uint32_t> words;
    std::uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        words.push_back(seed | 0xff000000u);
    }
    return words;
}

struct FailureCase {
    const char* name;
    int (Texture::*reader)(const char*);
    // Writes the file to read at the path given, using the scratch folder.
    std::function<bool(const TempDir&, const std::string&)> write;
    bool canvasAllocationFails;
    int width, height, texWidth, texHeight;
    const char* errors;
};

std::vector<FailureCase> failureCases() {
    return {
        {"PNG cut short in its image data", &Texture::loadPng,
         [](const TempDir& dir, const std::string& path) {
             const std::string whole = dir.path("whole.png");
             if (!writePng(whole, rgbPng(64, 64, noise(64 * 64))))
                 return false;
             const std::vector<std::uint8_t> cut = pngCutInImageData(readFileBytes(whole), 0.25);
             return !cut.empty() && writeFileBytes(path, cut);
         },
         false, 64, 64, 64, 64, "libpng error: Read Error\n"},
        {"JPEG with a second frame after its image", &Texture::loadJpeg,
         [](const TempDir& dir, const std::string& path) {
             const std::string whole = dir.path("whole.jpg");
             if (!writeJpeg(whole, patternJpeg(32, 16, JCS_RGB, JCS_YCbCr, 3)))
                 return false;
             const std::vector<std::uint8_t> broken =
                 jpegWithSecondFrameHeader(readFileBytes(whole));
             return !broken.empty() && writeFileBytes(path, broken);
         },
         false, 32, 16, 32, 16, ""},
        {"PNG with no memory for the canvas", &Texture::loadPng,
         [](const TempDir&, const std::string& path) {
             return writePng(path, patternPng(3, 3, PNG_COLOR_TYPE_RGB, 8));
         },
         true, 3, 3, 4, 4, ""},
        {"JPEG with no memory for the canvas", &Texture::loadJpeg,
         [](const TempDir&, const std::string& path) {
             return writeJpeg(path, patternJpeg(5, 3, JCS_RGB, JCS_YCbCr, 3));
         },
         true, 5, 3, 8, 4, ""},
    };
}

TEST(ImageReaders, FailingAfterTheCanvasLeavesNoCanvasAndUploadsNothing) {
    ASSERT_GL_CONTEXT();
    TempDir dir;
    ASSERT_FALSE(dir.root().empty());
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path("case");
        ASSERT_TRUE(c.write(dir, path));
        Texture texture;
        const LoadOutcome outcome = [&] {
            if (!c.canvasAllocationFails)
                return loadCapturing(texture, c.reader, path);
            CanvasAllocationFails noMemory;
            return loadCapturing(texture, c.reader, path);
        }();
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.errors, c.errors);
        EXPECT_EQ(outcome.filesLeftOpen, 0);
        EXPECT_EQ(texture.pixels, nullptr);
        EXPECT_NE(texture.glName, 0u);
        EXPECT_EQ(texture.width, c.width);
        EXPECT_EQ(texture.height, c.height);
        EXPECT_EQ(texture.texWidth, c.texWidth);
        EXPECT_EQ(texture.texHeight, c.texHeight);
        EXPECT_EQ(readTexture(texture.glName).width, 0) << "something was uploaded";
    }
}

} // namespace
