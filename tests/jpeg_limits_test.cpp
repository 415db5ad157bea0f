// Floor images built to cost time or memory out of all proportion to their
// size: the JPEG reader refuses them instead of working through them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "stderr_capture.h"
#include "texture/texture.h"
#include "texture_test_gl.h"

namespace {

// Offset of the last start-of-scan marker.
std::size_t lastScan(const std::vector<std::uint8_t>& bytes) {
    std::size_t found = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            found = i;
    return found;
}

// Offset of the start-of-frame marker of a progressive file.
std::size_t progressiveFrame(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2)
            return i;
    return 0;
}

class JpegLimits : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_GL_CONTEXT(); }

    std::vector<std::uint8_t> progressive(int side) {
        JpegFixture jpeg = JpegFixture::solid(side, side, JCS_RGB, JCS_YCbCr, {90, 140, 200});
        jpeg.progressive = true;
        const std::string path = dir.path("progressive.jpg");
        EXPECT_TRUE(writeJpeg(path, jpeg));
        return readFileBytes(path);
    }

    int load(const std::vector<std::uint8_t>& bytes, Texture& texture) {
        const std::string path = dir.path("crafted.jpg");
        EXPECT_TRUE(writeFileBytes(path, bytes));
        StderrCapture quiet;
        return texture.loadJpeg(path.c_str());
    }

    TempDir dir;
};

TEST_F(JpegLimits, EndlessRepeatsOfAScanAreRefused) {
    const std::vector<std::uint8_t> bytes = progressive(512);
    Texture plain;
    ASSERT_EQ(load(bytes, plain), 0) << "the file itself is sound";

    // The last scan (through to the end marker) repeated thousands of times:
    // every repeat is another pass over the whole image.
    const std::size_t scan = lastScan(bytes);
    ASSERT_GT(scan, 0u);
    std::vector<std::uint8_t> crafted(bytes.begin(), bytes.end() - 2);
    const std::vector<std::uint8_t> repeat(bytes.begin() + static_cast<long>(scan),
                                           bytes.end() - 2);
    for (int i = 0; i < 5000; ++i)
        crafted.insert(crafted.end(), repeat.begin(), repeat.end());
    crafted.push_back(0xFF);
    crafted.push_back(0xD9);

    Texture texture;
    EXPECT_EQ(load(crafted, texture), -1);
    EXPECT_EQ(texture.pixels, nullptr);
}

TEST_F(JpegLimits, AProgressiveHeaderClaimingAHugeImageIsRefusedBeforeTheCanvas) {
    // A small progressive file whose frame header is edited to claim
    // 16000 x 16000: its coefficient buffers alone would take 1.5 GB.
    std::vector<std::uint8_t> bytes = progressive(16);
    const std::size_t frame = progressiveFrame(bytes);
    ASSERT_GT(frame, 0u);
    // Marker, length (2), precision (1), then height and width, big-endian.
    const std::size_t height = frame + 5, width = frame + 7;
    bytes[height] = 16000 >> 8;
    bytes[height + 1] = 16000 & 255;
    bytes[width] = 16000 >> 8;
    bytes[width + 1] = 16000 & 255;
    ASSERT_LE(16000, maxTextureSize()) << "GL would refuse it for its size alone";

    Texture texture;
    EXPECT_EQ(load(bytes, texture), -1);
    EXPECT_EQ(texture.pixels, nullptr) << "no canvas for a file that cannot be decoded";
}

} // namespace
