// Draws the page's icons: a rope hanging between two red pins on the page's
// background colour. Two forms: "any", a rounded square on transparency with
// the picture filling most of it; "maskable", the colour to every edge and
// the picture inside the central circle of 40 % of the size's radius, which
// a launcher's mask never cuts. Each pixel is the average of 8 x 8 samples.
// Usage: make_icons OUT_DIR RRGGBB, writing icon-192.png, icon-512.png,
// icon-maskable-192.png, icon-maskable-512.png and favicon.png (32 pixels).
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Colour {
    double r, g, b;
};

// The rope's colour: the desktop's material (render/material.cpp) as lit.
const Colour ROPE = {0.90, 0.80, 0.60};
const Colour PIN = {0.85, 0.12, 0.10};

// The picture in units of the icon's size, centred on (0.5, 0.5): two pins
// and the catenary between them. Every point of it is within the maskable
// safe circle (radius 0.4) when drawn at scale 1 (checked in main).
const double PIN_X = 0.30; // from the centre
const double PIN_Y = 0.36;
const double PIN_RADIUS = 0.055;
const double SAG = 0.32; // the lowest point below the pins
const double ROPE_HALF_WIDTH = 0.028;
const int ROPE_SEGMENTS = 256;

// The picture's scale in each form: the "any" form fills more of its square.
const double SCALE_ANY = 1.15;
const double SCALE_MASKABLE = 1.0;
// The "any" form's corner radius, in units of its size.
const double CORNER = 0.2;
const int SAMPLES = 8;

// The catenary y = a cosh(x / a) - a through the pins, with `a` found by
// bisection so that it sags SAG below them.
std::vector<double> ropePoints() {
    double lo = 0.01, hi = 10.0;
    for (int i = 0; i < 200; ++i) {
        const double a = 0.5 * (lo + hi);
        const double sag = a * std::cosh(PIN_X / a) - a;
        (sag > SAG ? lo : hi) = a;
    }
    const double a = 0.5 * (lo + hi);
    std::vector<double> xy;
    for (int i = 0; i <= ROPE_SEGMENTS; ++i) {
        const double x = -PIN_X + 2.0 * PIN_X * i / ROPE_SEGMENTS;
        xy.push_back(x);
        xy.push_back(PIN_Y + SAG - (a * std::cosh(x / a) - a));
    }
    return xy;
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The picture's colour at (x, y) in picture units (y down, centre at 0,
// 0.5 from the top), and whether anything of it is there.
bool picture(const std::vector<double>& rope, double x, double y, Colour& out) {
    for (double side : {-1.0, 1.0}) {
        const double dx = x - side * PIN_X, dy = y - PIN_Y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d <= PIN_RADIUS) {
            out = PIN;
            return true;
        }
    }
    // Only the segments across x can be within the rope's width of it.
    const double step = 2.0 * PIN_X / ROPE_SEGMENTS;
    const int first =
        std::max(0, static_cast<int>(std::floor((x - ROPE_HALF_WIDTH + PIN_X) / step)) - 1);
    const int last = std::min(
        ROPE_SEGMENTS, static_cast<int>(std::ceil((x + ROPE_HALF_WIDTH + PIN_X) / step)) + 1);
    double nearest = 1e9;
    for (int i = first; i < last; ++i)
        nearest = std::min(nearest, segmentDistance(x, y, rope[2 * i], rope[2 * i + 1],
                                                    rope[2 * i + 2], rope[2 * i + 3]));
    if (nearest <= ROPE_HALF_WIDTH) {
        out = ROPE;
        return true;
    }
    return false;
}

// Inside the rounded square of side 1 with corners of radius CORNER.
bool insideRoundedSquare(double u, double v) {
    const double cx = std::clamp(u, CORNER, 1.0 - CORNER), cy = std::clamp(v, CORNER, 1.0 - CORNER);
    return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= CORNER * CORNER;
}

// RGBA, 8 bits a channel, premultiplied nowhere.
std::vector<unsigned char> draw(int size, bool maskable, Colour background) {
    const std::vector<double> rope = ropePoints();
    const double scale = maskable ? SCALE_MASKABLE : SCALE_ANY;
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, alpha = 0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const double u = (px + (sx + 0.5) / SAMPLES) / size;
                    const double v = (py + (sy + 0.5) / SAMPLES) / size;
                    if (!maskable && !insideRoundedSquare(u, v))
                        continue;
                    Colour c = background;
                    picture(rope, (u - 0.5) / scale, (v - 0.5) / scale + 0.5, c);
                    r += c.r, g += c.g, b += c.b, alpha += 1;
                }
            }
            unsigned char* p = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            const double n = SAMPLES * SAMPLES;
            // Colour averaged over the covered samples; coverage as alpha.
            const double k = alpha > 0 ? 1.0 / alpha : 0.0;
            p[0] = static_cast<unsigned char>(std::lround(255.0 * r * k));
            p[1] = static_cast<unsigned char>(std::lround(255.0 * g * k));
            p[2] = static_cast<unsigned char>(std::lround(255.0 * b * k));
            p[3] = static_cast<unsigned char>(std::lround(255.0 * alpha / n));
        }
    }
    return rgba;
}

bool writePng(const std::string& path, int size, const std::vector<unsigned char>& rgba,
              bool opaque) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, size, size, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        const unsigned char* src = &rgba[static_cast<size_t>(y) * size * 4];
        size_t n = 0;
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < (opaque ? 3 : 4); ++c)
                row[n++] = src[x * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

// The farthest point of the picture from the icon's centre, in units of its
// size, at scale 1.
double pictureReach() {
    const std::vector<double> rope = ropePoints();
    double reach = std::hypot(PIN_X, PIN_Y - 0.5) + PIN_RADIUS;
    for (size_t i = 0; i + 1 < rope.size(); i += 2)
        reach = std::max(reach, std::hypot(rope[i], rope[i + 1] - 0.5) + ROPE_HALF_WIDTH);
    return reach;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[2]).size() != 6) {
        std::fprintf(stderr, "usage: %s OUT_DIR RRGGBB\n", argv[0]);
        return 2;
    }
    // A launcher may cut a maskable icon to a circle of 40 % of its size's
    // radius: the picture stays inside it.
    const double SAFE_RADIUS = 0.4;
    if (pictureReach() * SCALE_MASKABLE > SAFE_RADIUS) {
        std::fprintf(stderr, "the maskable icon's picture reaches past its safe zone\n");
        return 1;
    }
    const long hex = std::strtol(argv[2], nullptr, 16);
    const Colour background = {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0,
                               (hex & 0xff) / 255.0};
    const std::string dir = argv[1];
    struct Icon {
        const char* name;
        int size;
        bool maskable;
    };
    const Icon icons[] = {{"icon-192.png", 192, false},
                          {"icon-512.png", 512, false},
                          {"icon-maskable-192.png", 192, true},
                          {"icon-maskable-512.png", 512, true},
                          {"favicon.png", 32, false}};
    for (const Icon& icon : icons) {
        if (!writePng(dir + "/" + icon.name, icon.size, draw(icon.size, icon.maskable, background),
                      icon.maskable))
            return 1;
    }
    return 0;
}
