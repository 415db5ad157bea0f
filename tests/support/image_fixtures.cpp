/*
 * Makes image files for tests, both well-formed and deliberately damaged. Plain fixtures describe
 * pixels in memory, and libpng or libjpeg encodes them to a path. The damaged PNGs are put
 * together from hand-written chunks, or by walking the chunks of an encoded file and cutting or
 * replacing its image data. Both libraries report errors by a long jump, so each encoder sits in a
 * function of its own, which its caller wraps with opening and closing the file. Failures come
 * back as false or as an empty vector.
 */
#include "image_fixtures.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "strandix-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real name
    // afterwards. On failure root_ stays empty, which the destructor takes as nothing to remove.
    if (mkdtemp(pattern.data()) != nullptr)
        root_ = pattern;
}

TempDir::~TempDir() {
    if (root_.empty())
        return;
    // With an error code, remove_all reports a file system failure there instead of throwing from
    // a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

bool writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Grey and palette images keep the single channel set at the start. Rows begin on a byte boundary,
// so bits are rounded up: 9 grey pixels at 1 bit are 9 bits, (9 + 7) / 8 = 2 bytes.
std::size_t PngFixture::rowBytes() const {
    int channels = 1;
    if (colorType == PNG_COLOR_TYPE_RGB)
        channels = 3;
    else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        channels = 4;
    else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        channels = 2;
    const std::size_t bits = static_cast<std::size_t>(width) * channels * bitDepth;
    return (bits + 7) / 8;
}

namespace {

// Encodes to an open file, which stays the caller's to close. The row pointers are made by the
// caller because a jump out of libpng would skip the destructor of a vector made here.
bool writePngFile(std::FILE* file, const PngFixture& image, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Nothing with a destructor is made after this point: the jump skips none.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty()) {
        // Room for the 256 entries a PNG palette may have, so image.palette must not exceed 768
        // bytes.
        png_color entries[256];
        const int count = static_cast<int>(image.palette.size() / 3);
        for (int i = 0; i < count; ++i)
            entries[i] = {image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
        png_set_PLTE(png, info, entries, count);
    }
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(),
                     static_cast<int>(image.paletteAlpha.size()), nullptr);
    if (image.hasTransparentColour) {
        // libpng reads gray for grey images and the other three for RGB, so filling all of them
        // serves both kinds.
        png_color_16 colour{};
        colour.gray = image.transparentRed;
        colour.red = image.transparentRed;
        colour.green = image.transparentGreen;
        colour.blue = image.transparentBlue;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (image.gamma > 0.0)
        png_set_gAMA(png, info, image.gamma);
    png_write_info(png, info);
    // Takes whole rows even for an interlaced image: libpng picks the pixels of each Adam7 pass
    // itself.
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Takes each word from its low byte up: 0xff332211 gives 0x11, 0x22, 0x33 and, with alpha, 0xff.
// The words must number width * height, since writePng later points into rows by that size.
PngFixture wordsPng(int width, int height, const std::vector<std::uint32_t>& words, bool alpha) {
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png.bitDepth = 8;
    for (std::uint32_t word : words) {
        png.rows.push_back(static_cast<std::uint8_t>(word));
        png.rows.push_back(static_cast<std::uint8_t>(word >> 8));
        png.rows.push_back(static_cast<std::uint8_t>(word >> 16));
        if (alpha)
            png.rows.push_back(static_cast<std::uint8_t>(word >> 24));
    }
    return png;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk whose length field says `length`, whatever `data` holds.
void putChunkClaiming(std::vector<std::uint8_t>& out, const char* type, std::uint32_t length,
                      const std::vector<std::uint8_t>& data) {
    // Only the length field can lie. The checksum below covers the type and the bytes really
    // present, as PNG lays down, so it is right whenever the length is.
    putBigEndian(out, length);
    // Reads exactly four characters, so type must have at least that many.
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(
        out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    putChunkClaiming(out, type, static_cast<std::uint32_t>(data.size()), data);
}

const std::vector<std::uint8_t> PNG_SIGNATURE = {137, 80, 78, 71, 13, 10, 26, 10};

} // namespace

bool writePng(const std::string& path, const PngFixture& png) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // Each pointer steps one stride into png.rows, without a copy. The fixture must therefore hold
    // height * stride bytes; for a 9 x 3 RGB image at 8 bits that is 3 * 27 = 81.
    const std::size_t stride = png.rowBytes();
    std::vector<png_bytep> rows(static_cast<std::size_t>(png.height));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = const_cast<png_bytep>(png.rows.data() + i * stride);
    const bool written = writePngFile(file, png, rows.data());
    // fclose stands first so that it runs even when encoding failed; it also reports data that
    // could not be flushed.
    return std::fclose(file) == 0 && written;
}

// Since 37 is odd, the low byte goes through all 256 values before repeating. Seed 5 starts 55,
// 92, 129.
std::vector<std::uint8_t> patternBytes(std::size_t count, int seed) {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>((i * 37 + static_cast<std::size_t>(seed) * 11) & 255);
    return out;
}

PngFixture blankPng(int width, int height, int colorType, int bitDepth, bool interlaced) {
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colorType = colorType;
    png.bitDepth = bitDepth;
    png.interlaced = interlaced;
    // The other fields must be set by now, because rowBytes works from them.
    png.rows.assign(png.rowBytes() * static_cast<std::size_t>(height), 0);
    // Three bytes for each of 2^bitDepth entries: depth 4 gives 3 << 4 = 48 bytes, 16 colours.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png.palette.assign(3u << bitDepth, 0);
    return png;
}

// blankPng settles the sizes and only the contents change here. Any pattern byte is a valid
// palette index, as the palette has an entry for every value the depth can hold.
PngFixture patternPng(int width, int height, int colorType, int bitDepth) {
    PngFixture png = blankPng(width, height, colorType, bitDepth);
    png.rows = patternBytes(png.rows.size(), colorType + bitDepth);
    if (!png.palette.empty())
        png.palette = patternBytes(png.palette.size(), 5);
    return png;
}

PngFixture rgbPng(int width, int height, const std::vector<std::uint32_t>& words) {
    return wordsPng(width, height, words, false);
}

PngFixture rgbaPng(int width, int height, const std::vector<std::uint32_t>& words) {
    return wordsPng(width, height, words, true);
}

// Built by hand, so the sizes reach the header unchecked and no pixels need to exist for them,
// however large they are.
bool writePngHeaderOnly(const std::string& path, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = PNG_SIGNATURE;
    std::vector<std::uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // After the two sizes come bit depth, colour type, compression, filter and interlace, which
    // makes the 13 bytes of an IHDR.
    header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB, 0, 0, 0});
    putChunk(out, "IHDR", header);
    // The start of a zlib stream, and then the file ends.
    putChunk(out, "IDAT", {0x78, 0x9c, 0x01});
    return writeFileBytes(path, out);
}

std::vector<std::uint8_t> zlibDeflate(const std::vector<std::uint8_t>& raw) {
    // size goes into compress2 as the room available, here zlib's worst case, and comes back as
    // the length used; the resize drops the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> zlibInflate(const std::vector<std::uint8_t>& stream) {
    z_stream z{};
    std::vector<std::uint8_t> out;
    if (inflateInit(&z) != Z_OK)
        return out;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::uint8_t buffer[4096];
    int status = Z_OK;
    // Each turn adds what inflate put in the buffer: 10000 bytes arrive as 4096, 4096 and 1808.
    // The loop ends at the end of the stream or on an error. A stream cut short ends it too,
    // because inflate returns Z_BUF_ERROR once it can make no progress.
    while (status == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return out;
}

namespace {

// The caller must make sure that four bytes exist from at. Widening before the shift keeps a high
// top byte out of an int's sign bit.
std::uint32_t getBigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

} // namespace

std::vector<std::uint8_t> pngImageData(const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> data;
    // Starts past the 8-byte signature. A chunk is 12 bytes besides its data: length, type and
    // checksum. A 13-byte IHDR at 8 thus puts the next chunk at 8 + 12 + 13 = 33.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = getBigEndian(file, at);
        // A length running past the end of the file stops the walk, so the copy below stays inside
        // the buffer.
        if (at + 12 + length > file.size())
            break;
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == "IDAT")
            data.insert(data.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        at += 12 + length;
    }
    return data;
}

// The whole new stream goes where the first IDAT stood and later IDATs are dropped; a file without
// one gains none. file must hold at least the signature, and piece must be above zero or the
// cutting loop would not advance.
std::vector<std::uint8_t> withPngImageData(const std::vector<std::uint8_t>& file,
                                           const std::vector<std::uint8_t>& stream,
                                           std::size_t piece) {
    std::vector<std::uint8_t> out(file.begin(), file.begin() + 8);
    bool written = false;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = getBigEndian(file, at);
        if (at + 12 + length > file.size())
            break;
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) != "IDAT") {
            // Copied with its length and checksum, which still fit because nothing inside changed.
            out.insert(out.end(), file.begin() + at, file.begin() + at + 12 + length);
        } else if (!written) {
            for (std::size_t i = 0; i < stream.size(); i += piece) {
                // The last piece may be shorter: 150 bytes in pieces of 64 become 64, 64 and 22.
                const std::size_t n = std::min(piece, stream.size() - i);
                putChunk(out, "IDAT",
                         std::vector<std::uint8_t>(stream.begin() + i, stream.begin() + i + n));
            }
            written = true;
        }
        at += 12 + length;
    }
    return out;
}

std::vector<std::uint8_t> pngClaimingChunk(const char* type, std::uint32_t claimed) {
    std::vector<std::uint8_t> out = PNG_SIGNATURE;
    std::vector<std::uint8_t> header;
    putBigEndian(header, 9);
    putBigEndian(header, 3);
    header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB, 0, 0, 0});
    putChunk(out, "IHDR", header);
    // Six bytes follow whatever is claimed, and no end chunk comes after them.
    putChunkClaiming(out, type, claimed, {'k', 'e', 'y', 0, 0, 0});
    return out;
}

std::vector<std::uint8_t> pngCutInImageData(const std::vector<std::uint8_t>& file,
                                            double fraction) {
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = getBigEndian(file, at);
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == "IDAT") {
            // Keeps the chunk's length and type, then the share of its data, rounded down: an IDAT
            // at 33 with 200 bytes and fraction 0.5 keeps 33 + 8 + 100 = 141 bytes. The length is
            // not checked against the file here, so the min below caps the cut.
            const std::size_t keep = at + 8 + static_cast<std::size_t>(length * fraction);
            return std::vector<std::uint8_t>(file.begin(),
                                             file.begin() + std::min(keep, file.size()));
        }
        at += 12 + length;
    }
    return {};
}

// Writes a normal PNG first and reads it back, so that the rows with their filter bytes are
// libpng's own. Zeros are added to the inflated data, which is then compressed again as one stream
// and swapped in, overwriting the file at path.
bool writePngWithTail(const std::string& path, const PngFixture& png, std::size_t tail) {
    if (!writePng(path, png))
        return false;
    const std::vector<std::uint8_t> file = readFileBytes(path);
    std::vector<std::uint8_t> raw = zlibInflate(pngImageData(file));
    raw.resize(raw.size() + tail, 0);
    return writeFileBytes(path, withPngImageData(file, zlibDeflate(raw), 1u << 16));
}

JpegFixture JpegFixture::solid(int width, int height, J_COLOR_SPACE space, J_COLOR_SPACE fileSpace,
                               const std::vector<std::uint8_t>& pixel) {
    JpegFixture jpeg;
    jpeg.width = width;
    jpeg.height = height;
    // The component count comes from the pixel, which must have one byte for each component of
    // space.
    jpeg.components = static_cast<int>(pixel.size());
    jpeg.inputSpace = space;
    jpeg.fileSpace = fileSpace;
    for (int i = 0; i < width * height; ++i)
        jpeg.samples.insert(jpeg.samples.end(), pixel.begin(), pixel.end());
    return jpeg;
}

JpegFixture patternJpeg(int width, int height, J_COLOR_SPACE inputSpace, J_COLOR_SPACE fileSpace,
                        int components) {
    JpegFixture jpeg;
    jpeg.width = width;
    jpeg.height = height;
    jpeg.inputSpace = inputSpace;
    jpeg.fileSpace = fileSpace;
    jpeg.components = components;
    jpeg.samples = patternBytes(static_cast<std::size_t>(width) * height * components, components);
    return jpeg;
}

std::vector<std::uint8_t> jpegWithSecondFrameHeader(std::vector<std::uint8_t> bytes) {
    // Skips the two-byte start marker. Each segment is a two-byte marker and a length that counts
    // itself but not the marker, so a first segment of length 16 moves at from 2 to 20.
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xff && bytes[at + 1] != 0xc0)
        at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
    if (at + 4 > bytes.size() || bytes[at + 1] != 0xc0)
        return {};
    const std::size_t length = 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
    // A separate copy, because a vector cannot take a range of its own elements in insert. With
    // three components the length field says 17, so 19 bytes are copied.
    const std::vector<std::uint8_t> frame(bytes.begin() + at, bytes.begin() + at + length);
    // The last two bytes must be the end marker, with nothing after it, for the copy to land just
    // before it.
    bytes.insert(bytes.end() - 2, frame.begin(), frame.end());
    return bytes;
}

bool writeTruncatedCopy(const std::string& from, const std::string& to, std::size_t keep) {
    std::vector<std::uint8_t> bytes = readFileBytes(from);
    if (bytes.size() > keep)
        bytes.resize(keep);
    return writeFileBytes(to, bytes);
}

namespace {

// manager must stay the first member: libjpeg hands back only a pointer to it, and the error
// handler casts that to the whole struct to reach jumpBuffer.
struct FixtureJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jumpBuffer;
};

// Takes the place of libjpeg's default handler, which would exit the test program. It must not
// return, as libjpeg does not expect to go on after an error.
[[noreturn]] void fixtureJpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<FixtureJpegError*>(cinfo->err)->jumpBuffer, 1);
}

bool writeJpegFile(std::FILE* file, const JpegFixture& image, bool tablesOnly) {
    jpeg_compress_struct cinfo{};
    FixtureJpegError errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = fixtureJpegErrorExit;
    // Set before jpeg_create_compress, which can itself fail. cinfo starts zeroed, so destroying
    // it is harmless even then.
    if (setjmp(errors.jumpBuffer)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = image.components;
    cinfo.in_color_space = image.inputSpace;
    // The order matters from here. The defaults depend on in_color_space, and jpeg_set_colorspace
    // then resets the Adobe marker choice and the sampling factors, so the fixture's own settings
    // for those must follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, image.fileSpace);
    if (image.adobeMarker >= 0)
        cinfo.write_Adobe_marker = image.adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, image.quality, TRUE);
    // libjpeg's default for YCbCr samples brightness 2 x 2 and so halves the colour resolution;
    // factors of 1 keep it full.
    if (image.fullChroma) {
        for (int i = 0; i < cinfo.num_components; ++i) {
            cinfo.comp_info[i].h_samp_factor = 1;
            cinfo.comp_info[i].v_samp_factor = 1;
        }
    }
    // Comes after the colour space is set, since the scan script is chosen from it and the
    // component count.
    if (image.progressive)
        jpeg_simple_progression(&cinfo);
    // Has to branch off before jpeg_start_compress, as tables alone can only be written while no
    // image is in progress.
    if (tablesOnly) {
        jpeg_write_tables(&cinfo);
        jpeg_destroy_compress(&cinfo);
        return true;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * image.components;
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and finds the row.
    // samples must hold height * stride bytes.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.samples.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool writeJpegPath(const std::string& path, const JpegFixture& jpeg, bool tablesOnly) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = writeJpegFile(file, jpeg, tablesOnly);
    return std::fclose(file) == 0 && written;
}

} // namespace

bool writeJpeg(const std::string& path, const JpegFixture& jpeg) {
    return writeJpegPath(path, jpeg, false);
}

bool writeJpegTablesOnly(const std::string& path) {
    // The 8 x 8 image only supplies valid settings for the compressor; its samples are not read
    // when just the tables are written.
    return writeJpegPath(path, JpegFixture::solid(8, 8, JCS_RGB, JCS_YCbCr, {0, 0, 0}), true);
}
