// Hostile PNGs must not cost more than the image they hold: a few bytes that
// claim a gigantic ancillary chunk must not make the reader ask for that much
// memory, and image data that inflates past the image's rows is refused
// before the decoder spends time inflating it.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "stderr_capture.h"
#include "texture/texture.h"
#include "texture_test_gl.h"

namespace {

TEST(PngLimits, HugeClaimedTextChunksAreSteppedOverNotAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not mix with AddressSanitizer's shadow memory";
#else
    TempDir dir;
    for (const char* type : {"iTXt", "tEXt", "zTXt", "pCAL", "sCAL", "sPLT", "eXIf"}) {
        const std::string path = dir.path(std::string(type) + ".png");
        ASSERT_TRUE(writeFileBytes(path, pngClaimingChunk(type, 0x7f000000u)));

        // A child with far less address space than the claim: had the reader
        // asked libpng for the chunk's memory, the allocation would fail and
        // libpng would say it ran out of memory.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{512u << 20, 512u << 20};
            setrlimit(RLIMIT_AS, &limit);
            dup2(pipeFds[1], 2);
            Texture texture;
            _exit(texture.loadPng(path.c_str()) == -1 ? 0 : 1);
        }
        close(pipeFds[1]);
        std::string errors;
        char buffer[256];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            errors.append(buffer, static_cast<std::size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << type << ": " << errors;
        EXPECT_EQ(errors.find("out of memory"), std::string::npos) << type << ": " << errors;
        EXPECT_EQ(errors.find("Out of memory"), std::string::npos) << type << ": " << errors;
    }
#endif
}

class PngImageData : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        ASSERT_FALSE(dir.root().empty());
    }
    TempDir dir;
};

// A 1 x 1 image whose stream goes on with megabytes of zeros: libpng would
// inflate all of them after the last row, only to warn. Refused before any
// canvas, with nothing said.
TEST_F(PngImageData, StreamInflatingPastTheRowsIsRefusedBeforeTheCanvas) {
    const std::string path = dir.path("tail.png");
    ASSERT_TRUE(writePngWithTail(path, blankPng(1, 1, PNG_COLOR_TYPE_RGB, 8, false), 16u << 20));

    Texture texture;
    const LoadOutcome outcome = loadCapturing(texture, &Texture::loadPng, path);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.filesLeftOpen, 0);
    expectUntouched(texture);
}

// The bound sits exactly at the rows the header describes, for every colour
// type, bit depth, interlacing and sizes with empty interlace passes: the rows
// libpng itself wrote load, one byte more is refused. The stream is cut into
// small chunks so that it crosses chunk boundaries everywhere.
TEST_F(PngImageData, BoundIsExactlyTheRowsOfEveryKindOfImage) {
    const struct {
        int colorType;
        std::vector<int> depths;
    } kinds[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
        {PNG_COLOR_TYPE_RGB, {8, 16}},           {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    const int sizes[][2] = {{1, 1}, {3, 2}, {5, 9}, {13, 4}, {33, 17}};
    for (const auto& kind : kinds)
        for (int depth : kind.depths)
            for (const auto& size : sizes)
                for (bool interlaced : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "type " << kind.colorType << ", depth " << depth << ", "
                                 << size[0] << " x " << size[1]
                                 << (interlaced ? ", interlaced" : ""));
                    const std::string source = dir.path("source.png");
                    ASSERT_TRUE(writePng(
                        source, blankPng(size[0], size[1], kind.colorType, depth, interlaced)));
                    const std::vector<std::uint8_t> file = readFileBytes(source);
                    std::vector<std::uint8_t> raw = zlibInflate(pngImageData(file));
                    ASSERT_FALSE(raw.empty());

                    const std::string path = dir.path("case.png");
                    ASSERT_TRUE(writeFileBytes(path, withPngImageData(file, zlibDeflate(raw), 7)));
                    Texture exact;
                    const LoadOutcome fits = loadCapturing(exact, &Texture::loadPng, path);
                    EXPECT_EQ(fits.result, 0);
                    EXPECT_EQ(fits.errors, "");

                    raw.push_back(0);
                    ASSERT_TRUE(writeFileBytes(path, withPngImageData(file, zlibDeflate(raw), 7)));
                    Texture over;
                    const LoadOutcome beyond = loadCapturing(over, &Texture::loadPng, path);
                    EXPECT_EQ(beyond.result, -1);
                    EXPECT_EQ(beyond.errors, "");
                    EXPECT_EQ(over.pixels, nullptr);
                }
}

} // namespace
