#pragma once

#include <cstdint>
#include <cstdio>

// Bytes of filtered rows the image data of a PNG with this header holds: one
// filter byte and the packed samples per row, over the seven reduced images
// when interlaced. Computed in 64 bits; 0 for a colour type or bit depth PNG
// does not define (the decoder refuses those itself).
std::uint64_t pngRowDataBytes(std::uint32_t width, std::uint32_t height, int bitDepth,
                              int colorType, bool interlaced);

// Whether the file's image data inflates to no more than `rowDataBytes`. The
// decoder inflates whatever follows the last row only to warn about it, so a
// few megabytes of stream can cost minutes; this check stops as soon as the
// rows are exceeded, so its own work is bounded by the image. Streams that are
// broken or end early pass: the decoder meets that and fails by itself. Reads
// the file from the start and puts its position back; false when it cannot.
bool pngImageDataFits(std::FILE* file, std::uint64_t rowDataBytes);
