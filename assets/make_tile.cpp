// Writes the floor tile shipped with the demo: a 128 x 128 RGB PNG of warm
// stone tiles with darker grout and a faint diagonal grain. Usage: make_tile OUT.png
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    const int size = 128;
    std::vector<unsigned char> rgb(size * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Two 64-pixel tiles fit each way in 128, so grout and checker pattern carry on across
            // the edges when the image repeats.
            int tx = x % 64, ty = y % 64;
            bool grout = tx < 3 || ty < 3;
            // Checkerboard by tile: x = 70, y = 10 gives 1 + 0, odd, so dark.
            bool dark = ((x / 64) + (y / 64)) % 2 == 1;
            // Ranges from -5 to 5, so the colours below stay between 135 and 230 and fit a byte.
            // For x = 10, y = 20: 50 % 11 - 5 = 1.
            int grain = ((x + 2 * y) % 11) - 5;
            int r, g, b;
            if (grout) {
                r = 120, g = 110, b = 100;
            } else if (dark) {
                r = 190 + grain, g = 170 + grain, b = 140 + grain;
            } else {
                r = 225 + grain, g = 210 + grain, b = 180 + grain;
            }
            unsigned char* p = &rgb[(y * size + x) * 3];
            p[0] = static_cast<unsigned char>(r);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(b);
        }
    }

    FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png call
    // also ends in this cleanup and exit status 1.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, &rgb[y * size * 3]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result decides the exit status.
    return std::fclose(f) == 0 ? 0 : 1;
}
