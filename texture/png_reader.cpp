#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>

#include "texture/canvas_limits.h"
#include "texture/scoped_file.h"
#include "texture/texture.h"
#include "texture/upload.h"

namespace {

const std::size_t SIGNATURE_BYTES = 8;
const double SCREEN_GAMMA = 2.2;

void destroyPng(png_structp png, png_infop info) {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
}

} // namespace

int Texture::loadPng(const char* path) {
    ScopedFile file(std::fopen(path, "rb"));
    if (file.handle == nullptr)
        return -1;

    png_byte signature[SIGNATURE_BYTES];
    if (std::fread(signature, 1, SIGNATURE_BYTES, file.handle) != SIGNATURE_BYTES)
        return -1;
    if (png_sig_cmp(signature, 0, SIGNATURE_BYTES) != 0)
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

    png_init_io(png, file.handle);
    png_set_sig_bytes(png, static_cast<int>(SIGNATURE_BYTES));
    // Chunks the floor never uses, whose whole length libpng would otherwise
    // allocate up front: a few bytes of file claiming a 2 GB text chunk must
    // not cost 2 GB. They are stepped over instead; the image is unchanged.
    static const png_byte unusedChunks[] = {'t',  'E',  'X',  't', '\0', 'z',  'T',  'X', 't',
                                            '\0', 'i',  'T',  'X', 't',  '\0', 'p',  'C', 'A',
                                            'L',  '\0', 's',  'C', 'A',  'L',  '\0', 's', 'P',
                                            'L',  'T',  '\0', 'e', 'X',  'I',  'f',  '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unusedChunks,
                                static_cast<int>(sizeof unusedChunks / 5));
    png_read_info(png, info);

    png_uint_32 imageWidth = 0;
    png_uint_32 imageHeight = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlaceType = 0;
    png_get_IHDR(png, info, &imageWidth, &imageHeight, &bitDepth, &colorType, &interlaceType,
                 nullptr, nullptr);

    // A header may claim up to a million pixels a side: refuse what GL would
    // not take before any image-sized memory is touched.
    if (!canvasFitsGl(imageWidth, imageHeight)) {
        destroyPng(png, info);
        return -1;
    }

    if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8))
        png_set_expand(png);
    else if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (bitDepth == 16)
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
    if (interlaceType != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int width = static_cast<int>(imageWidth);
    const int height = static_cast<int>(imageHeight);
    uint32_t* const canvas = allocate(width, height);
    if (canvas == nullptr) {
        destroyPng(png, info);
        return -1;
    }
    const std::size_t rowWords = static_cast<std::size_t>(texWidth);
    std::fill_n(canvas, rowWords * static_cast<std::size_t>(texHeight), 0xff000000u);

    rows = new (std::nothrow) png_bytep[imageHeight];
    if (rows == nullptr) {
        destroyPng(png, info);
        return -1;
    }
    for (std::size_t i = 0; i < imageHeight; ++i)
        rows[i] = reinterpret_cast<png_bytep>(canvas + i * rowWords);

    png_read_image(png, rows);

    destroyPng(png, info);
    delete[] rows;
    file.close();
    uploadCanvas(*this);
    return 0;
}
