#pragma once

// Image files for tests and seed corpora, written at run time with libpng and
// libjpeg so that no fixture comes from outside the project.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

// A fresh folder under the system's temp folder, removed with its files when
// the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& name) const { return root_ + "/" + name; }

  private:
    std::string root_;
};

std::vector<std::uint8_t> readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A PNG as it is stored: rows packed in the file's own layout (samples of
// bitDepth bits, 16-bit samples big-endian), one after the other.
struct PngFixture {
    int width = 0;
    int height = 0;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> palette;      // R, G, B per entry, palette images
    std::vector<std::uint8_t> paletteAlpha; // tRNS alpha per entry, palette images
    bool hasTransparentColour = false;      // tRNS for grey (uses red) and RGB images
    std::uint16_t transparentRed = 0;
    std::uint16_t transparentGreen = 0;
    std::uint16_t transparentBlue = 0;
    double gamma = 0.0; // value of a gAMA chunk; none when 0

    std::size_t rowBytes() const;
};

bool writePng(const std::string& path, const PngFixture& png);

// Bytes that vary from one to the next, the same for the same seed: samples
// for fixtures whose content does not matter but should not be uniform.
std::vector<std::uint8_t> patternBytes(std::size_t count, int seed);

// A PNG of the given kind with all-zero samples, and a palette of the full
// size for the depth (all black) when the type needs one.
PngFixture blankPng(int width, int height, int colorType, int bitDepth, bool interlaced = false);
// The same kind filled with patternBytes, palette included.
PngFixture patternPng(int width, int height, int colorType, int bitDepth);

// An 8-bit RGB (alpha dropped) or RGBA PNG from words laid out as the
// texture's canvas: bytes R, G, B, A in memory order, row-major.
PngFixture rgbPng(int width, int height, const std::vector<std::uint32_t>& words);
PngFixture rgbaPng(int width, int height, const std::vector<std::uint32_t>& words);

// A PNG that stops after its header and a few bytes of image data, with an
// 8-bit RGB header claiming width x height: what a broken or hostile file may
// hold without the data to back it.
bool writePngHeaderOnly(const std::string& path, std::uint32_t width, std::uint32_t height);

// zlib streams, whole in memory: empty on failure.
std::vector<std::uint8_t> zlibDeflate(const std::vector<std::uint8_t>& raw);
std::vector<std::uint8_t> zlibInflate(const std::vector<std::uint8_t>& stream);

// The image data of a PNG file: its IDAT chunks' contents, joined.
std::vector<std::uint8_t> pngImageData(const std::vector<std::uint8_t>& file);

// The file with its image data replaced by `stream`, cut into IDAT chunks of
// `piece` bytes, every other chunk kept in place.
std::vector<std::uint8_t> withPngImageData(const std::vector<std::uint8_t>& file,
                                           const std::vector<std::uint8_t>& stream,
                                           std::size_t piece);

// Signature, a 9 x 3 RGB header, then a chunk of `type` whose length field
// claims `claimed` bytes while only a handful follow.
std::vector<std::uint8_t> pngClaimingChunk(const char* type, std::uint32_t claimed);

// The PNG file cut off partway into its first image data chunk, after
// `fraction` of that chunk's data: empty when it has none.
std::vector<std::uint8_t> pngCutInImageData(const std::vector<std::uint8_t>& file, double fraction);

// The PNG with `tail` zero bytes more in its image data than its rows hold,
// all in the same zlib stream: a few kilobytes of file that a decoder, after
// the last row, would inflate to megabytes only to warn about them.
bool writePngWithTail(const std::string& path, const PngFixture& png, std::size_t tail);

// A JPEG written from samples of inputSpace (components per pixel as that
// space has them), stored in fileSpace.
struct JpegFixture {
    int width = 0;
    int height = 0;
    int components = 3;
    J_COLOR_SPACE inputSpace = JCS_RGB; // JCS_GRAYSCALE, JCS_RGB, JCS_CMYK or JCS_UNKNOWN
    J_COLOR_SPACE fileSpace = JCS_YCbCr;
    int adobeMarker = -1; // -1: libjpeg's choice for fileSpace; 0: none; 1: written
    int quality = 100;
    bool fullChroma = true; // every component sampled 1 x 1
    bool progressive = false;
    std::vector<std::uint8_t> samples; // height rows of width * components bytes

    // Solid colour over a whole image, as a starting point.
    static JpegFixture solid(int width, int height, J_COLOR_SPACE space, J_COLOR_SPACE fileSpace,
                             const std::vector<std::uint8_t>& pixel);
};

bool writeJpeg(const std::string& path, const JpegFixture& jpeg);

// A JPEG of `components` components of patternBytes, read as inputSpace and
// stored as fileSpace.
JpegFixture patternJpeg(int width, int height, J_COLOR_SPACE inputSpace, J_COLOR_SPACE fileSpace,
                        int components);

// The JPEG datastream with a copy of its baseline frame header put again just
// before the end marker: the image decodes, then the decoder meets a second
// frame, which is an error. Empty when the stream has no such header.
std::vector<std::uint8_t> jpegWithSecondFrameHeader(std::vector<std::uint8_t> bytes);

// Copies the file at `from` to `to`, keeping at most its first `keep` bytes.
bool writeTruncatedCopy(const std::string& from, const std::string& to, std::size_t keep);

// A datastream holding only quantisation and Huffman tables, no image.
bool writeJpegTablesOnly(const std::string& path);
