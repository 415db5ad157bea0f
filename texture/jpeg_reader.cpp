#include "texture/jpeg_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "texture/canvas_limits.h"
#include "texture/texture.h"
#include "texture/upload.h"

void jpegErrorExit(j_common_ptr cinfo) {
    JpegErrorManager* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(errors->jumpBuffer, 1);
}

namespace {

// Product of two "no ink" amounts (255 = none), scaled back to 0..255 and rounded.
unsigned char mix(unsigned a, unsigned b) {
    return static_cast<unsigned char>((a * b + 127) / 255);
}

// One decoded scanline into one canvas row of R, G, B, A bytes.
void convertScanline(const JSAMPLE* source, unsigned char* row,
                     const jpeg_decompress_struct& cinfo) {
    const JDIMENSION width = cinfo.output_width;
    const int components = cinfo.out_color_components;
    if (components == 3) {
        for (JDIMENSION x = 0; x < width; ++x, source += 3, row += 4) {
            row[0] = source[0];
            row[1] = source[1];
            row[2] = source[2];
            row[3] = 255;
        }
    } else if (cinfo.out_color_space == JCS_CMYK && components == 4) {
        // With an Adobe marker the samples arrive inverted (255 = no ink), as
        // Adobe's encoders store them; otherwise 255 = full ink.
        const bool inverted = cinfo.saw_Adobe_marker;
        for (JDIMENSION x = 0; x < width; ++x, source += 4, row += 4) {
            unsigned c = source[0], m = source[1], y = source[2], k = source[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            row[0] = mix(c, k);
            row[1] = mix(m, k);
            row[2] = mix(y, k);
            row[3] = 255;
        }
    } else {
        // Greyscale, or components the program has no meaning for: the first
        // sample of each pixel as grey, stepping over whole pixels.
        for (JDIMENSION x = 0; x < width; ++x, source += components, row += 4) {
            row[0] = source[0];
            row[1] = source[0];
            row[2] = source[0];
            row[3] = 255;
        }
    }
}

// Progressive files may repeat scans without end, and each scan is another
// pass over the whole image; real files have a few dozen at most.
constexpr int MAX_SCANS = 500;

// Memory the decoder may hold beside the canvas: enough for the full-image
// coefficient buffers of a progressive file of any size a floor would have,
// while a header that claims a huge progressive image is refused instead of
// costing gigabytes.
constexpr std::uint64_t DECODER_MEMORY_SLACK = 64u << 20;

void stopAfterTooManyScans(j_common_ptr common) {
    const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number > MAX_SCANS)
        (*common->err->error_exit)(common);
}

// The whole read; on failure the caller drops the canvas.
int readJpeg(Texture& texture, std::FILE* file) {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    if (setjmp(errors.jumpBuffer)) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }

    jpeg_create_decompress(&cinfo);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = stopAfterTooManyScans;
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);

    // At full scale the output has the image's size. Refusing here keeps the
    // decoder from setting up image-sized buffers for what GL would not take.
    if (!canvasFitsGl(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    cinfo.mem->max_memory_to_use = static_cast<long>(
        canvasBytes(cinfo.image_width, cinfo.image_height) + DECODER_MEMORY_SLACK);
    // libjpeg does not turn four-component files into RGB; take their CMYK
    // samples and convert them here.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;

    jpeg_start_decompress(&cinfo);
    JSAMPARRAY sample =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * cinfo.output_components, 1);

    uint32_t* const canvas = texture.allocate(static_cast<int>(cinfo.output_width),
                                              static_cast<int>(cinfo.output_height));
    if (canvas == nullptr) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    const std::size_t rowWords = static_cast<std::size_t>(texture.texWidth);
    std::fill_n(canvas, rowWords * static_cast<std::size_t>(texture.texHeight), 0xff000000u);

    while (cinfo.output_scanline < cinfo.output_height) {
        const std::size_t line = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, sample, 1);
        convertScanline(sample[0], reinterpret_cast<unsigned char*>(canvas + line * rowWords),
                        cinfo);
    }

    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

} // namespace

int Texture::loadJpeg(const char* path) {
    return readAndUpload(*this, path, readJpeg);
}
