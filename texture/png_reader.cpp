#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>

#include "texture/canvas_limits.h"
#include "texture/png_stream_bound.h"
#include "texture/texture.h"
#include "texture/upload.h"

namespace {

const std::size_t SIGNATURE_BYTES = 8;
const double SCREEN_GAMMA = 2.2;

// Chunks the floor never uses, whose whole length libpng would otherwise
// allocate up front: a few bytes of file claiming a 2 GB text chunk must not
// cost 2 GB. They are stepped over instead; the image is unchanged. libpng
// takes the names as one run of four letters and a NUL each.
const char UNUSED_CHUNKS[] = "tEXt\0zTXt\0iTXt\0pCAL\0sCAL\0sPLT\0eXIf";
const int UNUSED_CHUNK_COUNT = sizeof UNUSED_CHUNKS / 5;

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlaceType = 0;
};

void destroyPng(png_structp png, png_infop info) {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
}

bool hasPngSignature(std::FILE* file) {
    png_byte signature[SIGNATURE_BYTES];
    return std::fread(signature, 1, SIGNATURE_BYTES, file) == SIGNATURE_BYTES &&
           png_sig_cmp(signature, 0, SIGNATURE_BYTES) == 0;
}

// Reads the chunks up to the image data, past the signature already read.
PngHeader readHeader(png_structp png, png_infop info, std::FILE* file) {
    png_init_io(png, file);
    png_set_sig_bytes(png, static_cast<int>(SIGNATURE_BYTES));
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER,
                                reinterpret_cast<png_const_bytep>(UNUSED_CHUNKS),
                                UNUSED_CHUNK_COUNT);
    png_read_info(png, info);

    PngHeader header;
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colorType,
                 &header.interlaceType, nullptr, nullptr);
    return header;
}

// What GL would not take, and image data that inflates past the rows the
// header describes, are refused before any image-sized memory is touched (a
// header may claim up to a million pixels a side).
bool acceptable(const PngHeader& header, std::FILE* file) {
    if (!canvasFitsGl(header.width, header.height))
        return false;
    const std::uint64_t rowData =
        pngRowDataBytes(header.width, header.height, header.bitDepth, header.colorType,
                        header.interlaceType != PNG_INTERLACE_NONE);
    return pngImageDataFits(file, rowData);
}

// Every pixel arrives as 8-bit R, G, B, A, gamma-corrected for the screen when
// the file states its gamma.
void requestRgba(png_structp png, png_infop info, const PngHeader& header) {
    const int colorType = header.colorType;
    if (colorType == PNG_COLOR_TYPE_PALETTE ||
        (colorType == PNG_COLOR_TYPE_GRAY && header.bitDepth < 8))
        png_set_expand(png);
    else if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (header.bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (colorType != PNG_COLOR_TYPE_GRAY_ALPHA && colorType != PNG_COLOR_TYPE_RGB_ALPHA)
        png_set_filler(png, 255, PNG_FILLER_AFTER);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, SCREEN_GAMMA, fileGamma);
    // libpng 1.6 de-interlaces inside png_read_image without a warning only
    // when asked to before png_read_update_info.
    if (header.interlaceType != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// One pointer per image row, each to the start of its canvas row; null when
// memory runs out.
png_bytep* rowTable(uint32_t* canvas, std::size_t rowWords, png_uint_32 height) {
    png_bytep* rows = new (std::nothrow) png_bytep[height];
    if (rows != nullptr)
        for (std::size_t i = 0; i < height; ++i)
            rows[i] = reinterpret_cast<png_bytep>(canvas + i * rowWords);
    return rows;
}

// The whole read; on failure the caller drops the canvas.
int readPng(Texture& texture, std::FILE* file) {
    if (!hasPngSignature(file))
        return -1;

    // No error or warning routines of our own: libpng's defaults print its
    // messages, and errors come back through the jump target below.
    png_structp const png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return -1;
    png_infop const info = png_create_info_struct(png);
    if (info == nullptr) {
        destroyPng(png, nullptr);
        return -1;
    }

    // After a libpng error the jump lands here. png and info are const, set
    // before setjmp, so they keep their values; the row table is set later,
    // hence volatile, like the file handle inside ScopedFile.
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete[] rows;
        destroyPng(png, info);
        return -1;
    }

    const PngHeader header = readHeader(png, info, file);
    if (!acceptable(header, file)) {
        destroyPng(png, info);
        return -1;
    }
    requestRgba(png, info, header);

    uint32_t* const canvas =
        texture.allocate(static_cast<int>(header.width), static_cast<int>(header.height));
    if (canvas == nullptr) {
        destroyPng(png, info);
        return -1;
    }
    const std::size_t rowWords = static_cast<std::size_t>(texture.texWidth);
    std::fill_n(canvas, rowWords * static_cast<std::size_t>(texture.texHeight), 0xff000000u);

    rows = rowTable(canvas, rowWords, header.height);
    if (rows == nullptr) {
        destroyPng(png, info);
        return -1;
    }
    png_read_image(png, rows);

    destroyPng(png, info);
    delete[] rows;
    return 0;
}

} // namespace

int Texture::loadPng(const char* path) {
    return readAndUpload(*this, path, readPng);
}
