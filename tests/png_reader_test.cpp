// The PNG reader against a real GL context: what lands in the canvas, what GL
// holds afterwards, and what reaches standard error.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <string>

#include "image_fixtures.h"
#include "texture/texture.h"
#include "texture_test_gl.h"

namespace {

// Writes small PNG files from fixtures, loads them through Texture::loadPng against a live GL
// context, and compares the outcome word by word with expected pixels. A test's path runs from a
// PngFixture to a file in the scratch folder, then through this helper, whose LoadOutcome carries
// the return value, the standard error text and the number of files left open. Successful loads
// mostly go on to expectUploaded, which checks both the canvas in memory and the copy read back
// from GL. Refused files must leave the texture untouched. SetUp has to find a GL context before a
// test body runs.
LoadOutcome loadPngCapturing(Texture& texture, const std::string& path) {
    return loadCapturing(texture, &Texture::loadPng, path);
}

// Success: the canvas holds `expected`, GL holds the same whole canvas, and
// the texture repeats with linear filtering.
void expectUploaded(const Texture& texture, const std::vector<std::uint32_t>& expected) {
    // Stops before canvasOf would read a missing canvas. A fatal assertion leaves this helper but
    // not the test that called it, so the caller's later lines still run.
    ASSERT_NE(texture.pixels, nullptr);
    EXPECT_TRUE(sameWords(canvasOf(texture), expected)) << "canvas";
    const GlTextureImage held = readTexture(texture.glName);
    EXPECT_EQ(held.width, texture.texWidth);
    EXPECT_EQ(held.height, texture.texHeight);
    EXPECT_TRUE(sameWords(held.words, expected)) << "GL texture";
    EXPECT_EQ(boundTextureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(boundTextureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(boundTextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(boundTextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

// Goes row by row, left to right, with channels that change at different rates, so that a swapped
// channel or a shifted row shows: x = 1, y = 2 gives rgba(1, 2, 13, 3). The masks keep a channel
// within its byte on larger images: x = 299 gives red 43. Alpha varies too and is 0 at the origin,
// so images stored without alpha need opaque() on top.
std::vector<std::uint32_t> pattern(int width, int height) {
    std::vector<std::uint32_t> words;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words.push_back(rgba(x & 255, y & 255, (x * 7 + y * 3) & 255, (x + y) & 255));
    return words;
}

// Alpha is the top byte of a word, so the OR makes it 255 and leaves the colour alone. The vector
// comes in by value, so the caller's words stay as they were.
std::vector<std::uint32_t> opaque(std::vector<std::uint32_t> words) {
    for (auto& word : words)
        word |= 0xff000000u;
    return words;
}

class PngReader : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a
    // context or a scratch folder.
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        ASSERT_FALSE(dir.root().empty());
    }
    // GoogleTest builds a new fixture object for each test, so tests do not share this folder.
    // Within one test, a name such as case.png is simply overwritten.
    TempDir dir;
};

// Neither side is a power of two: 300 goes up to 512 and 200 to 256. The 212 columns on the right
// and the 56 rows left over must be opaque black, while width and height keep the image's own
// size.
TEST_F(PngReader, ImageFillsTopLeftOfPowerOfTwoCanvasInOpaqueBlack) {
    const std::vector<std::uint32_t> image = opaque(pattern(300, 200));
    const std::string path = dir.path("wide.png");
    ASSERT_TRUE(writePng(path, rgbPng(300, 200, image)));

    Texture texture;
    const LoadOutcome outcome = loadPngCapturing(texture, path);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.filesLeftOpen, 0);
    EXPECT_EQ(texture.width, 300);
    EXPECT_EQ(texture.height, 200);
    EXPECT_EQ(texture.texWidth, 512);
    EXPECT_EQ(texture.texHeight, 256);
    expectUploaded(texture, expectedCanvas(512, 256, 300, 200, image));
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    // GL also accepts the plain component count 4 as an internal format, so either answer means
    // four channels.
    EXPECT_TRUE(format == GL_RGBA || format == 4) << format;
}

// One image per colour type and depth, with the RGBA words each must become.
struct PngCase {
    const char* name;
    PngFixture png;
    // Holds the image's own pixels, row by row without padding; the test adds the padding with
    // expectedCanvas.
    std::vector<std::uint32_t> expected;
};

// Takes the rows as packed bytes in PNG's own layout, not as pixel words. A row starts on a new
// byte, so ten 1-bit pixels take two bytes. Fields that are not set here keep their defaults, and
// the callers add a palette, a transparent colour or gamma afterwards.
PngFixture stored(int width, int height, int colorType, int bitDepth,
                  std::vector<std::uint8_t> rows) {
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colorType = colorType;
    png.bitDepth = bitDepth;
    png.rows = std::move(rows);
    return png;
}

std::vector<PngCase> colourCases() {
    std::vector<PngCase> cases;
    const std::vector<std::uint32_t> square = opaque(pattern(256, 256));
    cases.push_back({"RGB 256 x 256 fills its canvas", rgbPng(256, 256, square), square});
    cases.push_back({"RGB 1 x 1", rgbPng(1, 1, {rgba(10, 20, 30)}), {rgba(10, 20, 30)}});
    cases.push_back({"RGBA 8-bit keeps alpha",
                     rgbaPng(3, 1, {rgba(1, 2, 3, 0), rgba(4, 5, 6, 77), rgba(7, 8, 9, 255)}),
                     {rgba(1, 2, 3, 0), rgba(4, 5, 6, 77), rgba(7, 8, 9, 255)}});

    PngFixture palette = stored(3, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3, 2, 1});
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    cases.push_back({"palette without tRNS is opaque",
                     palette,
                     {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255), rgba(10, 20, 30),
                      rgba(0, 0, 255), rgba(0, 255, 0)}});
    // The case above holds its own copy of the fixture, so this change does not reach it. The two
    // alphas belong to entries 0 and 1; entries 2 and 3 have none and must come out opaque.
    palette.paletteAlpha = {0, 128};
    cases.push_back({"palette with tRNS keeps its alpha",
                     palette,
                     {rgba(255, 0, 0, 0), rgba(0, 255, 0, 128), rgba(0, 0, 255), rgba(10, 20, 30),
                      rgba(0, 0, 255), rgba(0, 255, 0, 128)}});
    // Read from the top, the bit pairs are 00, 01 and 10, which pick entries 0, 1 and 2. The last
    // two bits only fill the byte.
    PngFixture smallPalette = stored(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b00011000});
    smallPalette.palette = {9, 9, 9, 50, 60, 70, 200, 210, 220};
    cases.push_back(
        {"2-bit palette", smallPalette, {rgba(9, 9, 9), rgba(50, 60, 70), rgba(200, 210, 220)}});

    // PNG stores 16-bit samples high byte first, so 0xab12 must become 0xab. Rounding to the
    // nearest 8-bit level would give 0xaa instead.
    cases.push_back({"16-bit RGBA keeps the high bytes and alpha",
                     stored(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                            {0xab, 0x12, 0x34, 0x56, 0x78, 0x90, 0x80, 0xff, //
                             0x00, 0x01, 0xff, 0xff, 0x10, 0x00, 0x00, 0x00}),
                     {rgba(0xab, 0x34, 0x78, 0x80), rgba(0x00, 0xff, 0x10, 0x00)}});
    const std::uint32_t white = rgba(255, 255, 255);
    const std::uint32_t black = rgba(0, 0, 0);
    // A set bit is white. The second byte of a row supplies two pixels, and its other six bits are
    // filler that must not spill into the next row.
    cases.push_back(
        {"1-bit grey is opaque black and white",
         stored(10, 2, PNG_COLOR_TYPE_GRAY, 1, {0b10110000, 0b01000000, 0b00000000, 0b11000000}),
         {white, black, white, white, black, black, black, black, black, white, //
          black, black, black, black, black, black, black, black, white, white}});
    // The nibbles are 0, 5 and 15, then one of filler. Scaling multiplies by 17, so 5 becomes 85
    // and 15 becomes 255; a reader that only unpacked them would leave 5 and 15.
    cases.push_back({"4-bit grey is scaled to 8 bits",
                     stored(3, 1, PNG_COLOR_TYPE_GRAY, 4, {0x05, 0xf0}),
                     {rgba(0, 0, 0), rgba(85, 85, 85), rgba(255, 255, 255)}});
    cases.push_back({"16-bit grey",
                     stored(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xfe, 0x01}),
                     {rgba(0x12, 0x12, 0x12), rgba(0xfe, 0xfe, 0xfe)}});
    cases.push_back({"grey with alpha",
                     stored(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50, 200, 255}),
                     {rgba(100, 100, 100, 50), rgba(200, 200, 200, 255)}});
    // For a grey image the fixture carries the transparent level in transparentRed. Level 50
    // matches it and gets alpha 0, while its neighbour 51 stays opaque.
    PngFixture greyKey = stored(2, 1, PNG_COLOR_TYPE_GRAY, 8, {50, 51});
    greyKey.hasTransparentColour = true;
    greyKey.transparentRed = 50;
    cases.push_back({"grey with tRNS", greyKey, {rgba(50, 50, 50, 0), rgba(51, 51, 51, 255)}});
    // The second pixel differs from the transparent colour in blue alone, so a match on red and
    // green must not be enough.
    PngFixture rgbKey = stored(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4});
    rgbKey.hasTransparentColour = true;
    rgbKey.transparentRed = 1;
    rgbKey.transparentGreen = 2;
    rgbKey.transparentBlue = 3;
    cases.push_back({"RGB with tRNS", rgbKey, {rgba(1, 2, 3, 0), rgba(1, 2, 4, 255)}});
    return cases;
}

TEST_F(PngReader, EveryColourTypeArrivesAsRgba) {
    for (const PngCase& c : colourCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path("case.png");
        ASSERT_TRUE(writePng(path, c.png));
        Texture texture;
        const LoadOutcome outcome = loadPngCapturing(texture, path);
        ASSERT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(texture.width, c.png.width);
        EXPECT_EQ(texture.height, c.png.height);
        // The canvas size comes from the texture under test, so this line checks the contents and
        // the padding. The sizes themselves are pinned by tests with fixed numbers, such as 300 x
        // 200 in 512 x 256.
        expectUploaded(texture, expectedCanvas(texture.texWidth, texture.texHeight, c.png.width,
                                               c.png.height, c.expected));
    }
}

// Both files are held to one expected canvas, 64 x 32 for 37 x 23. Neither side is a multiple of
// 8, so the interlace pattern is cut off at the right and bottom edges.
TEST_F(PngReader, InterlacedEqualsTheSameImageStoredPlain) {
    const std::vector<std::uint32_t> image = pattern(37, 23);
    PngFixture plain = rgbaPng(37, 23, image);
    PngFixture interlaced = plain;
    interlaced.interlaced = true;
    ASSERT_TRUE(writePng(dir.path("plain.png"), plain));
    ASSERT_TRUE(writePng(dir.path("interlaced.png"), interlaced));

    Texture fromPlain;
    Texture fromInterlaced;
    const LoadOutcome plainOutcome = loadPngCapturing(fromPlain, dir.path("plain.png"));
    const LoadOutcome interlacedOutcome =
        loadPngCapturing(fromInterlaced, dir.path("interlaced.png"));
    ASSERT_EQ(plainOutcome.result, 0);
    ASSERT_EQ(interlacedOutcome.result, 0);
    EXPECT_EQ(interlacedOutcome.errors, "") << "libpng warned about the interlaced file";
    const std::vector<std::uint32_t> expected = expectedCanvas(64, 32, 37, 23, image);
    expectUploaded(fromPlain, expected);
    expectUploaded(fromInterlaced, expected);
}

TEST_F(PngReader, GammaCorrectedToScreenOnlyWithAGamaChunk) {
    const std::vector<std::uint8_t> levels = {0, 64, 128, 200, 255};
    const struct {
        const char* name;
        double fileGamma; // 0: no gAMA chunk
    } cases[] = {{"no gAMA", 0.0}, {"linear file", 1.0}, {"file made for 2.2", 1.0 / 2.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> row;
        // Appends the level three times, as equal red, green and blue.
        for (std::uint8_t level : levels)
            row.resize(row.size() + 3, level);
        PngFixture png = stored(static_cast<int>(levels.size()), 1, PNG_COLOR_TYPE_RGB, 8, row);
        png.gamma = c.fileGamma;
        const std::string path = dir.path("gamma.png");
        ASSERT_TRUE(writePng(path, png));
        Texture texture;
        ASSERT_EQ(loadPngCapturing(texture, path).result, 0);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Only the linear file is far enough from the screen to be corrected:
            // out = 255 (in / 255)^(1 / 2.2), so 128 becomes about 186.
            const bool corrected = c.fileGamma == 1.0;
            const double expected =
                corrected ? 255.0 * std::pow(levels[i] / 255.0, 1.0 / 2.2) : levels[i];
            const std::uint32_t word = texture.pixels[i];
            // Uncorrected levels must match exactly; corrected ones may be off by one for
            // rounding. The plus sign makes the level print as a number instead of a character.
            EXPECT_NEAR(word & 0xff, expected, corrected ? 1.0 : 0.0) << "level " << +levels[i];
            EXPECT_EQ((word >> 8) & 0xff, word & 0xff);
            EXPECT_EQ(word >> 24, 255u);
        }
    }
}

TEST_F(PngReader, RefusedBeforeAllocateSilentlyLeavingTextureUntouched) {
    const std::string png = dir.path("source.png");
    ASSERT_TRUE(writePng(png, rgbPng(2, 1, {rgba(1, 1, 1), rgba(2, 2, 2)})));
    std::vector<std::uint8_t> signature = readFileBytes(png);
    // The PNG signature is eight bytes long, so seven end just short of it.
    signature.resize(7);
    ASSERT_TRUE(writeFileBytes(dir.path("short.png"), signature));
    // JPEG data under a .png name: the contents decide, not the extension.
    ASSERT_TRUE(writeJpeg(dir.path("photo.png"),
                          JpegFixture::solid(16, 16, JCS_RGB, JCS_YCbCr, {30, 60, 90})));
    // One pixel past the limit, in a file that is otherwise complete. ImageAsWideAsGlAllowsLoads
    // covers the other side of this bound.
    const int tooWide = maxTextureSize() + 1;
    ASSERT_TRUE(writePng(dir.path("too_wide.png"),
                         rgbPng(tooWide, 1, std::vector<std::uint32_t>(tooWide, rgba(5, 5, 5)))));
    ASSERT_TRUE(writePngHeaderOnly(dir.path("claims_huge.png"), 1000000, 1000000));
    // With a width of 1 the pixel count is modest, so a check on the width or the area alone could
    // let this height through.
    ASSERT_TRUE(writePngHeaderOnly(dir.path("claims_tall.png"), 1, 1000000));

    const char* names[] = {"missing.png",  "short.png",       "photo.png",
                           "too_wide.png", "claims_huge.png", "claims_tall.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Texture texture;
        const LoadOutcome outcome = loadPngCapturing(texture, dir.path(name));
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.filesLeftOpen, 0);
        expectUntouched(texture);
    }
}

TEST_F(PngReader, ImageAsWideAsGlAllowsLoads) {
    const int widest = maxTextureSize();
    const std::string path = dir.path("widest.png");
    const std::vector<std::uint32_t> image(widest, rgba(5, 6, 7));
    ASSERT_TRUE(writePng(path, rgbPng(widest, 1, image)));
    Texture texture;
    ASSERT_EQ(loadPngCapturing(texture, path).result, 0);
    // The canvas is exactly as wide as the image and one row high, so there is no padding and the
    // image serves as the expected canvas.
    EXPECT_EQ(texture.texWidth, widest);
    expectUploaded(texture, image);
}

} // namespace
