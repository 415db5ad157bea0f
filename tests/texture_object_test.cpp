// The texture object: the power-of-two rule, the canvas with its GL name, and
// release.
#include <gtest/gtest.h>

#include <climits>

#include "texture/texture.h"
#include "texture_test_gl.h"

// The test that asks for an unobtainable canvas must get null back from the
// allocator, under AddressSanitizer too.
extern "C" const char* __asan_default_options() {
    // AddressSanitizer's runtime calls this at startup to get its options. Without the option, a
    // request beyond its size limit ends the program instead of returning null.
    return "allocator_may_return_null=1";
}

namespace {

// Asks GL for the binding, so a test can tell a name that is merely stored in the texture from one
// that is really bound.
GLuint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
}

// Exact powers sit beside their neighbours: 256 must stay 256 while 257 rises to 512. The last
// rows reach 2^30, the largest power of two an int holds.
TEST(NextPowerOfTwo, RaisesToThePowerNotBelow) {
    const struct {
        int n;
        int expected;
    } cases[] = {{1, 1},
                 {2, 2},
                 {3, 4},
                 {4, 4},
                 {5, 8},
                 {100, 128},
                 {255, 256},
                 {256, 256},
                 {257, 512},
                 {1 << 29, 1 << 29},
                 {(1 << 29) + 1, 1 << 30},
                 {1 << 30, 1 << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPowerOfTwo(c.n), c.expected) << "n = " << c.n;
}

TEST(NextPowerOfTwo, ReturnsForValuesNoImageHas) {
    // Above 2^30 the answer does not fit an int: 0, never a shifted sign bit.
    for (int n : {(1 << 30) + 1, INT_MAX})
        EXPECT_EQ(nextPowerOfTwo(n), 0) << "n = " << n;
    // Zero and negative values give the smallest power, 2^0 = 1, so a caller cannot recognise a
    // bad size from this result alone.
    for (int n : {0, -1, INT_MIN})
        EXPECT_EQ(nextPowerOfTwo(n), 1) << "n = " << n;
}

class TextureObject : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no GL call of these tests
    // runs without a context.
    void SetUp() override { ASSERT_GL_CONTEXT(); }
};

// width and height keep the image's size while texWidth and texHeight hold each side raised on its
// own: 257 x 3 becomes 512 x 4, not a square.
TEST_F(TextureObject, AllocateSizesTheCanvasAndBindsANewName) {
    const struct {
        int width, height, texWidth, texHeight;
    } cases[] = {{300, 200, 512, 256}, {1, 1, 1, 1}, {256, 256, 256, 256}, {257, 3, 512, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        Texture texture;
        uint32_t* canvas = texture.allocate(c.width, c.height);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas, texture.pixels);
        EXPECT_EQ(texture.width, c.width);
        EXPECT_EQ(texture.height, c.height);
        EXPECT_EQ(texture.texWidth, c.texWidth);
        EXPECT_EQ(texture.texHeight, c.texHeight);
        // Every word of the canvas is writable (AddressSanitizer checks the bound).
        const std::size_t words = static_cast<std::size_t>(c.texWidth) * c.texHeight;
        canvas[0] = 1;
        // For 300 x 200 this is word 512 * 256 - 1 = 131071, far past the image's own 60000 words,
        // so a canvas sized for the image alone is caught.
        canvas[words - 1] = 2;
        EXPECT_NE(texture.glName, 0u);
        EXPECT_EQ(boundTexture(), texture.glName);
    }
}

TEST_F(TextureObject, SecondAllocateReusesAndRebindsTheName) {
    Texture texture;
    texture.allocate(4, 4);
    const unsigned int name = texture.glName;
    ASSERT_NE(name, 0u);
    // Unbinds the name first; otherwise the binding check below would pass even if the second
    // allocate bound nothing.
    glBindTexture(GL_TEXTURE_2D, 0);

    ASSERT_NE(texture.allocate(64, 32), nullptr);
    EXPECT_EQ(texture.glName, name);
    EXPECT_EQ(boundTexture(), name);
    EXPECT_EQ(texture.texWidth, 64);
    EXPECT_EQ(texture.texHeight, 32);
}

TEST_F(TextureObject, ReleaseTwiceFreesOnceAndKeepsNameAndSizes) {
    Texture texture;
    texture.allocate(300, 200);
    const unsigned int name = texture.glName;
    texture.release();
    EXPECT_EQ(texture.pixels, nullptr);
    // The second call starts with pixels already null and must leave everything as it was. Only
    // the canvas goes: the name and both pairs of sizes outlive it, texHeight still being 200
    // raised to 256.
    texture.release();
    EXPECT_EQ(texture.pixels, nullptr);
    EXPECT_EQ(texture.glName, name);
    EXPECT_EQ(texture.width, 300);
    EXPECT_EQ(texture.texHeight, 256);
}

TEST_F(TextureObject, CanvasThatCannotExistGivesNullButStillNamesAndBinds) {
    const struct {
        int width, height;
    } cases[] = {
        {(1 << 30) + 1, 1},                     // the side has no power of two in an int
        {1, INT_MAX},       {0, 16},            // no image
        {16, -3},           {1 << 30, 1 << 30}, // 2^62 bytes: no allocator hands that out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        Texture texture;
        EXPECT_EQ(texture.allocate(c.width, c.height), nullptr);
        EXPECT_EQ(texture.pixels, nullptr);
        // The requested size is recorded even when it is refused, so a nonzero width does not mean
        // there is a canvas; pixels has to be checked.
        EXPECT_EQ(texture.width, c.width);
        EXPECT_EQ(texture.height, c.height);
        EXPECT_NE(texture.glName, 0u);
        EXPECT_EQ(boundTexture(), texture.glName);
    }
}

// Uses TEST rather than the fixture, so no context is demanded: constructing a texture, releasing
// it with no canvas and destroying it are tried without asking for one.
TEST(TextureObjectWithoutContext, StartsEmpty) {
    Texture texture;
    expectUntouched(texture);
    texture.release();
    EXPECT_EQ(texture.pixels, nullptr);
}

} // namespace
