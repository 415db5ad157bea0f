// The JPEG reader against a real GL context: decoded samples in the canvas and
// in GL, the four-component conversion, and what reaches standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image_fixtures.h"
#include "texture/texture.h"
#include "texture_test_gl.h"

namespace {

// Passes loadJpeg to the shared helper as a member pointer, so one call yields the return value,
// the text sent to standard error and the files left open.
LoadOutcome loadJpegCapturing(Texture& texture, const std::string& path) {
    return loadCapturing(texture, &Texture::loadJpeg, path);
}

// JPEG is lossy: each channel of the image region within `tolerance` of the
// expected RGB, alpha exactly 255, and every word outside exactly opaque
// black. GL must hold the very same canvas.
void expectImage(const Texture& texture, int width, int height,
                 const std::vector<std::uint32_t>& expected, int tolerance) {
    // A fatal assertion returns from this helper only, so the calling test carries on; stopping
    // here keeps the loops below from reading a null canvas or indexing expected with the wrong
    // row length.
    ASSERT_NE(texture.pixels, nullptr);
    ASSERT_EQ(texture.width, width);
    ASSERT_EQ(texture.height, height);
    int bad = 0;
    for (int y = 0; y < texture.texHeight; ++y) {
        for (int x = 0; x < texture.texWidth; ++x) {
            // Canvas rows are texWidth words long, expected rows only width: for a 300-wide image
            // on a 512-wide canvas, pixel (0, 1) is canvas word 512 but expected entry 300.
            const std::uint32_t word =
                texture.pixels[static_cast<std::size_t>(y) * texture.texWidth + x];
            bool ok = true;
            if (x < width && y < height) {
                const std::uint32_t want = expected[static_cast<std::size_t>(y) * width + x];
                // Red sits in the low byte, then green, then blue. The casts to int come before
                // the subtraction because 10 - 12 in unsigned arithmetic would wrap to a huge
                // value instead of giving a distance of 2.
                for (int shift : {0, 8, 16})
                    ok = ok && std::abs(static_cast<int>((word >> shift) & 0xff) -
                                        static_cast<int>((want >> shift) & 0xff)) <= tolerance;
                ok = ok && (word >> 24) == 255;
            } else {
                // The padding never went through JPEG coding, so no tolerance applies to it.
                ok = word == OPAQUE_BLACK;
            }
            // Counts each wrong word but prints the first five only: a fully wrong 512 x 256
            // canvas gives 5 messages instead of 131072, and the total still fails the check after
            // the loops.
            if (!ok && bad++ < 5)
                ADD_FAILURE() << "canvas (" << x << ", " << y << ") is 0x" << std::hex << word;
        }
    }
    EXPECT_EQ(bad, 0);
    const GlTextureImage held = readTexture(texture.glName);
    EXPECT_EQ(held.width, texture.texWidth);
    EXPECT_EQ(held.height, texture.texHeight);
    EXPECT_TRUE(sameWords(held.words, canvasOf(texture))) << "GL texture";
    EXPECT_EQ(boundTextureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(boundTextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

// 8 x 8 blocks of one colour each, so that the lossy coding stays close.
std::uint32_t blockColour(int x, int y) {
    // Dividing by 8 lines the patches up with JPEG's own blocks, so no block contains an edge.
    // Pixel (16, 8) has bx 2 and by 1, giving red 85, green 63, blue 211; the mask wraps larger
    // sums, so bx 7, by 0 has red 259 & 255 = 3.
    const int bx = x / 8, by = y / 8;
    return rgba((bx * 37 + by * 11) & 255, (bx * 5 + by * 53) & 255, (bx * 91 + by * 29) & 255);
}

class JpegReader : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        ASSERT_FALSE(dir.root().empty());
    }
    TempDir dir;
};

TEST_F(JpegReader, ColourImageFillsTopLeftOpaqueWithBlackAround) {
    JpegFixture jpeg;
    jpeg.width = 300;
    jpeg.height = 200;
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const std::uint32_t c = blockColour(x, y);
            expected.push_back(c);
            jpeg.samples.insert(jpeg.samples.end(),
                                {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c >> 16)});
        }
    }
    const std::string path = dir.path("colour.jpg");
    ASSERT_TRUE(writeJpeg(path, jpeg));

    Texture texture;
    const LoadOutcome outcome = loadJpegCapturing(texture, path);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.filesLeftOpen, 0);
    // Each side grows to a power of two by itself, 300 to 512 and 200 to 256, which leaves padding
    // both to the right and below for expectImage to check.
    EXPECT_EQ(texture.texWidth, 512);
    EXPECT_EQ(texture.texHeight, 256);
    expectImage(texture, 300, 200, expected, 3);
}

TEST_F(JpegReader, GreyscaleArrivesWithEqualChannels) {
    JpegFixture jpeg;
    jpeg.width = 20;
    jpeg.height = 12;
    jpeg.components = 1;
    jpeg.inputSpace = JCS_GRAYSCALE;
    jpeg.fileSpace = JCS_GRAYSCALE;
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const unsigned level = blockColour(x, y) & 0xff;
            jpeg.samples.push_back(static_cast<std::uint8_t>(level));
            expected.push_back(rgba(level, level, level));
        }
    }
    const std::string path = dir.path("grey.jpeg");
    ASSERT_TRUE(writeJpeg(path, jpeg));
    Texture texture;
    ASSERT_EQ(loadJpegCapturing(texture, path).result, 0);
    expectImage(texture, 20, 12, expected, 2);
    // The tolerance above would let red be 2 too low and green 2 too high in one pixel, so exact
    // equality of the channels needs its own check.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::uint32_t word = texture.pixels[y * texture.texWidth + x];
            ASSERT_EQ(word & 0xff, (word >> 8) & 0xff);
            ASSERT_EQ(word & 0xff, (word >> 16) & 0xff);
        }
    }
}

// Four quadrants of ink (c, m, y, k), 0 = no ink; the RGB each must show.
struct Ink {
    std::uint8_t c, m, y, k;
    std::uint32_t rgb;
};
// No row mixes black with a coloured ink, so each RGB channel is 255 minus a single amount:
// magenta 128 gives green 127, and black 128 gives 127 in all three.
const Ink INKS[4] = {
    {0, 0, 0, 0, rgba(255, 255, 255)},
    {255, 0, 0, 0, rgba(0, 255, 255)},
    {0, 128, 255, 0, rgba(255, 127, 0)},
    {0, 0, 0, 128, rgba(127, 127, 127)},
};

TEST_F(JpegReader, FourComponentFilesConvertToRgb) {
    // Adobe's encoders store inverted samples (255 = no ink) and mark the file;
    // a file without the marker holds plain ink amounts.
    const struct {
        const char* name;
        J_COLOR_SPACE fileSpace;
        int adobeMarker;
        bool inverted;
    } cases[] = {{"CMYK without Adobe marker", JCS_CMYK, 0, false},
                 {"CMYK with Adobe marker", JCS_CMYK, 1, true},
                 {"YCCK with Adobe marker", JCS_YCCK, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegFixture jpeg;
        jpeg.width = 16;
        jpeg.height = 16;
        jpeg.components = 4;
        jpeg.inputSpace = JCS_CMYK;
        jpeg.fileSpace = c.fileSpace;
        jpeg.adobeMarker = c.adobeMarker;
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Picks the quadrant: (12, 3) gives 0 * 2 + 1 = 1, cyan, and (3, 12) gives 2,
                // orange. The edges fall on multiples of 8, so each block holds one ink mix.
                const Ink& ink = INKS[(y / 8) * 2 + x / 8];
                // An inverted file stores 128 as 127 and 0 as 255, yet both forms must decode to
                // the same RGB.
                for (std::uint8_t amount : {ink.c, ink.m, ink.y, ink.k})
                    jpeg.samples.push_back(c.inverted ? 255 - amount : amount);
                expected.push_back(ink.rgb);
            }
        }
        const std::string path = dir.path("cmyk.jpg");
        ASSERT_TRUE(writeJpeg(path, jpeg));
        Texture texture;
        const LoadOutcome outcome = loadJpegCapturing(texture, path);
        ASSERT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.errors, "");
        expectImage(texture, 16, 16, expected, 4);
    }
}

TEST_F(JpegReader, OtherComponentCountsShowTheFirstComponentOfEachPixel) {
    // Two components of no known colour space: the first one, pixel by pixel,
    // as grey; the second (constant) must never show.
    JpegFixture jpeg;
    jpeg.width = 16;
    jpeg.height = 8;
    jpeg.components = 2;
    jpeg.inputSpace = JCS_UNKNOWN;
    jpeg.fileSpace = JCS_UNKNOWN;
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The step at x = 8 falls on a block edge. The constant 120 is 80 away from both
            // levels, so a reader that showed the second component would miss the tolerance of 2
            // by far.
            const std::uint8_t level = x < 8 ? 40 : 200;
            jpeg.samples.insert(jpeg.samples.end(), {level, 120});
            expected.push_back(rgba(level, level, level));
        }
    }
    const std::string path = dir.path("two.jpg");
    ASSERT_TRUE(writeJpeg(path, jpeg));
    Texture texture;
    ASSERT_EQ(loadJpegCapturing(texture, path).result, 0);
    expectImage(texture, 16, 8, expected, 2);
}

// Each file is refused for a different reason: it does not exist, holds PNG data under a JPEG
// name, has no bytes, carries coding tables but no image, or is one pixel wider than GL accepts.
TEST_F(JpegReader, RefusedBeforeAllocateSilentlyLeavingTextureUntouched) {
    ASSERT_TRUE(writePng(dir.path("picture.jpg"), rgbPng(1, 1, {rgba(1, 2, 3)})));
    ASSERT_TRUE(writeFileBytes(dir.path("empty.jpg"), {}));
    ASSERT_TRUE(writeJpegTablesOnly(dir.path("tables.jpg")));
    const int tooWide = maxTextureSize() + 1;
    ASSERT_TRUE(writeJpeg(dir.path("too_wide.jpg"),
                          JpegFixture::solid(tooWide, 8, JCS_GRAYSCALE, JCS_GRAYSCALE, {77})));

    const char* names[] = {"missing.jpg", "picture.jpg", "empty.jpg", "tables.jpg", "too_wide.jpg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Texture texture;
        const LoadOutcome outcome = loadJpegCapturing(texture, dir.path(name));
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.filesLeftOpen, 0);
        expectUntouched(texture);
    }
}

// The accepting side of the limit that too_wide.jpg oversteps by one. Rounding up to a power of
// two has to leave a width that is already one alone, or the canvas would be wider than GL takes.
TEST_F(JpegReader, ImageAsWideAsGlAllowsLoads) {
    const int widest = maxTextureSize();
    const std::string path = dir.path("widest.jpg");
    ASSERT_TRUE(writeJpeg(path, JpegFixture::solid(widest, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, {77})));
    Texture texture;
    ASSERT_EQ(loadJpegCapturing(texture, path).result, 0);
    EXPECT_EQ(texture.texWidth, widest);
    expectImage(texture, widest, 1, std::vector<std::uint32_t>(widest, rgba(77, 77, 77)), 1);
}

// Red and green are twice the coordinate, so they fit a byte up to coordinate 127; 128 would wrap
// to 0.
JpegFixture gradient(int width, int height) {
    JpegFixture jpeg;
    jpeg.width = width;
    jpeg.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            jpeg.samples.insert(jpeg.samples.end(),
                                {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2),
                                 static_cast<std::uint8_t>(100)});
    return jpeg;
}

TEST_F(JpegReader, TruncatedFileLoadsWithOneWarning) {
    const JpegFixture jpeg = gradient(64, 64);
    const std::string whole = dir.path("whole.jpg");
    ASSERT_TRUE(writeJpeg(whole, jpeg));
    std::vector<std::uint8_t> bytes = readFileBytes(whole);
    // Keeps the first six tenths, multiplying first because 6 / 10 on its own is 0 in integers.
    // The cut has to land in the coded image data, after the headers, for the load to succeed at
    // all.
    bytes.resize(bytes.size() * 6 / 10);
    const std::string cut = dir.path("cut.jpg");
    ASSERT_TRUE(writeFileBytes(cut, bytes));

    Texture texture;
    const LoadOutcome outcome = loadJpegCapturing(texture, cut);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.errors, "Premature end of JPEG file\n");
    EXPECT_EQ(outcome.filesLeftOpen, 0);
    // What arrived before the cut is decoded; libjpeg makes up the rest, and
    // the whole canvas is uploaded.
    ASSERT_NE(texture.pixels, nullptr);
    // Only row 0 is compared: a sequential file codes its blocks from the top down, so that row
    // lies in the part kept. Red is twice x, so x = 20 must read 40 within 3.
    for (int x = 0; x < 64; ++x) {
        const std::uint32_t word = texture.pixels[x];
        EXPECT_NEAR(static_cast<int>(word & 0xff), x * 2, 3) << "x = " << x;
        EXPECT_EQ(word >> 24, 255u);
    }
    const GlTextureImage held = readTexture(texture.glName);
    EXPECT_TRUE(sameWords(held.words, canvasOf(texture)));
}

} // namespace
