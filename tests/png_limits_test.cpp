// A few bytes of PNG that claim a gigantic ancillary chunk must not make the
// reader ask for that much memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "stderr_capture.h"
#include "texture/texture.h"

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, std::uint32_t length,
           const std::vector<std::uint8_t>& data) {
    put32(out, length);
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Signature, a 9 x 3 RGB header, then a chunk of `type` whose length field
// claims `claimed` bytes while only a handful follow.
[[maybe_unused]] std::vector<std::uint8_t> claimingChunk(const char* type, std::uint32_t claimed) {
    std::vector<std::uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<std::uint8_t> header;
    put32(header, 9);
    put32(header, 3);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(png, "IHDR", 13, header);
    chunk(png, type, claimed, {'k', 'e', 'y', 0, 0, 0});
    return png;
}

TEST(PngLimits, HugeClaimedTextChunksAreSteppedOverNotAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not mix with AddressSanitizer's shadow memory";
#else
    TempDir dir;
    for (const char* type : {"iTXt", "tEXt", "zTXt", "pCAL", "sCAL", "sPLT", "eXIf"}) {
        const std::string path = dir.path(std::string(type) + ".png");
        ASSERT_TRUE(writeFileBytes(path, claimingChunk(type, 0x7f000000u)));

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

} // namespace
