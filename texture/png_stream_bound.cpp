#include "texture/png_stream_bound.h"

#include <zlib.h>

#include <cstring>

namespace {

// Samples per pixel of each PNG colour type; 0 for types PNG does not define.
int channels(int colorType) {
    switch (colorType) {
    case 0: // grey
    case 3: // palette
        return 1;
    case 2: // RGB
        return 3;
    case 4: // grey and alpha
        return 2;
    case 6: // RGB and alpha
        return 4;
    default:
        return 0;
    }
}

std::uint64_t filteredBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel) {
    if (width == 0 || height == 0)
        return 0; // an empty reduced image has no rows, not even filter bytes
    return height * (1 + (width * bitsPerPixel + 7) / 8);
}

// Extent of one reduced image of an interlaced PNG along one side.
std::uint64_t passExtent(std::uint64_t size, std::uint64_t start, std::uint64_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

const std::size_t SIGNATURE_BYTES = 8;
const std::size_t BUFFER_BYTES = 32768;

// The concatenated data of the first run of IDAT chunks, read piece by piece
// as the inflater asks for it; the decoder reads the same run and no further.
struct ImageDataStream {
    std::FILE* file;
    std::uint32_t leftInChunk = 0;
    bool started = false;
    bool ended = false;

    // Moves to the next IDAT chunk with data; false when the run has ended.
    bool nextChunk() {
        unsigned char header[8];
        for (;;) {
            if (started && std::fseek(file, 4, SEEK_CUR) != 0) // the previous chunk's CRC
                return false;
            if (std::fread(header, 1, sizeof header, file) != sizeof header)
                return false;
            const std::uint32_t length = bigEndian32(header);
            const bool imageData = std::memcmp(header + 4, "IDAT", 4) == 0;
            if (started && !imageData)
                return false;
            if (imageData) {
                started = true;
                if (length > 0) {
                    leftInChunk = length;
                    return true;
                }
            } else if (std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0) {
                return false;
            }
        }
    }

    std::size_t read(unsigned char* buffer, std::size_t capacity) {
        if (ended)
            return 0;
        if (leftInChunk == 0 && !nextChunk()) {
            ended = true;
            return 0;
        }
        const std::size_t want = leftInChunk < capacity ? leftInChunk : capacity;
        const std::size_t got = std::fread(buffer, 1, want, file);
        leftInChunk -= static_cast<std::uint32_t>(got);
        if (got < want)
            ended = true;
        return got;
    }
};

// Inflates the image data until it ends or exceeds `limit` bytes.
bool inflatesWithin(ImageDataStream& stream, std::uint64_t limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    unsigned char in[BUFFER_BYTES];
    unsigned char out[BUFFER_BYTES];
    std::uint64_t inflated = 0;
    bool fits = true;
    for (;;) {
        if (z.avail_in == 0) {
            z.next_in = in;
            z.avail_in = static_cast<uInt>(stream.read(in, sizeof in));
        }
        z.next_out = out;
        z.avail_out = sizeof out;
        const int status = inflate(&z, Z_NO_FLUSH);
        inflated += sizeof out - z.avail_out;
        if (inflated > limit) {
            fits = false;
            break;
        }
        // The end of the stream, a broken stream, or no more data to give it.
        if (status != Z_OK || (z.avail_in == 0 && stream.ended))
            break;
    }
    inflateEnd(&z);
    return fits;
}

} // namespace

std::uint64_t pngRowDataBytes(std::uint32_t width, std::uint32_t height, int bitDepth,
                              int colorType, bool interlaced) {
    const int samples = channels(colorType);
    if (samples == 0 || bitDepth < 1 || bitDepth > 16)
        return 0;
    const std::uint64_t bits = static_cast<std::uint64_t>(samples) * bitDepth;
    if (!interlaced)
        return filteredBytes(width, height, bits);
    // The seven reduced images of Adam7: where each starts and how far it steps.
    static const int X0[7] = {0, 4, 0, 2, 0, 1, 0}, DX[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int Y0[7] = {0, 0, 4, 0, 2, 0, 1}, DY[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass)
        total += filteredBytes(passExtent(width, X0[pass], DX[pass]),
                               passExtent(height, Y0[pass], DY[pass]), bits);
    return total;
}

bool pngImageDataFits(std::FILE* file, std::uint64_t rowDataBytes) {
    const long resumeAt = std::ftell(file);
    if (resumeAt < 0 || std::fseek(file, SIGNATURE_BYTES, SEEK_SET) != 0)
        return false;
    ImageDataStream stream{file};
    const bool fits = inflatesWithin(stream, rowDataBytes);
    return std::fseek(file, resumeAt, SEEK_SET) == 0 && fits;
}
