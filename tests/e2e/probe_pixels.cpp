// Prints "R G B" (0..255) of the given pixels of a PNG, one line each, in the
// order asked; one decode instead of one ImageMagick call per pixel.
// Usage: probe_pixels FILE.png X,Y [X,Y ...]
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.png X,Y [X,Y ...]\n", argv[0]);
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        unsigned x = 0, y = 0;
        if (std::sscanf(argv[i], "%u,%u", &x, &y) != 2 || x >= image.width || y >= image.height) {
            std::fprintf(stderr, "bad point %s\n", argv[i]);
            return 2;
        }
        const png_byte* p = &rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
        std::printf("%u %u %u\n", p[0], p[1], p[2]);
    }
    return 0;
}
