// Reads the end-to-end screenshots and answers questions about them, and
// projects world points to window pixels for a camera. The projection is
// written out here from the view's definition (camera on a sphere looking at
// the origin, +Y up, a perspective of the window's shape), not taken from the
// program, so that the tests check the program against it; only the numbers
// (window size, field of view, camera radius) come from the program's headers.
//
//   probe project THETA PHI X Y Z          -> "PX PY" (pixels from the top left)
//   probe pixel FILE X Y                   -> "R G B"
//   probe pixels FILE X,Y [X,Y ...]        -> "R G B" a line, in the order asked
//   probe count FILE CLASS X0 Y0 X1 Y1     -> "N CX CY DARKEST BRIGHTEST" over the
//                                             pixels of CLASS in [X0,X1) x [Y0,Y1)
//   probe tubepoint FILE X Y               -> "X Y": the middle of the tube's
//                                             cross-section nearest to (X, Y)
//   probe halved A B X0 Y0 X1 Y1           -> "N": pixels at half of their other
//                                             value (a shadow in one image only)
// CLASS: clear, red, green, blue, tube.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/orbit_camera.h"
#include "app/view.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool readPng(const char* path, Image& img) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_RGB;
    img.width = int(image.width);
    img.height = int(image.height);
    img.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr) != 0;
}

bool near(int v, int want, int tol) {
    return std::abs(v - want) <= tol;
}

// Colour classes of the picture. Blended dots keep their hue whatever lies
// under them; the lit tube keeps fixed channel differences (its emission and
// ambient terms differ per channel, its diffuse term is grey).
bool isClass(const std::string& cls, const unsigned char* p) {
    int r = p[0], g = p[1], b = p[2];
    if (cls == "clear")
        return near(r, 242, 3) && near(g, 254, 3) && near(b, 255, 3);
    if (cls == "red")
        return r >= g + 60 && r >= b + 60;
    if (cls == "green")
        return g >= r + 60 && g >= b + 60;
    if (cls == "blue")
        return b >= r + 40 && b >= g + 40;
    if (cls == "tube")
        return r - g >= 20 && r - g <= 42 && g - b >= 26 && g - b <= 48 && r >= 150;
    std::fprintf(stderr, "unknown class %s\n", cls.c_str());
    std::exit(2);
}

struct V {
    double x, y, z;
};
V sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dotv(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V crossv(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V unit(V a) {
    double l = std::sqrt(dotv(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

int project(double theta, double phi, V p) {
    const double r = ORBIT_RADIUS;
    V eye{r * std::sin(phi) * std::sin(theta), r * std::cos(phi),
          r * std::sin(phi) * std::cos(theta)};
    V f = unit(sub({0, 0, 0}, eye));
    V s = unit(crossv(f, {0, 1, 0}));
    V u = crossv(s, f);
    V d = sub(p, eye);
    double depth = dotv(f, d);
    const double halfWidth = WINDOW_WIDTH / 2.0, halfHeight = WINDOW_HEIGHT / 2.0;
    const double aspect = double(WINDOW_WIDTH) / WINDOW_HEIGHT;
    double focal = 1.0 / std::tan(FIELD_OF_VIEW_DEGREES / 2.0 * 3.141592653589793 / 180.0);
    double px = halfWidth + halfWidth * dotv(s, d) / depth * focal / aspect;
    double py = halfHeight - halfHeight * dotv(u, d) / depth * focal;
    std::printf("%.2f %.2f\n", px, py);
    return 0;
}

int count(const Image& img, const std::string& cls, int x0, int y0, int x1, int y1) {
    long n = 0;
    double sx = 0, sy = 0;
    int darkest = 765, brightest = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
            const unsigned char* p = img.at(x, y);
            if (!isClass(cls, p))
                continue;
            ++n;
            sx += x;
            sy += y;
            int sum = p[0] + p[1] + p[2];
            darkest = std::min(darkest, sum);
            brightest = std::max(brightest, sum);
        }
    if (n == 0)
        std::printf("0 -1 -1 0 0\n");
    else
        std::printf("%ld %.2f %.2f %d %d\n", n, sx / n, sy / n, darkest, brightest);
    return 0;
}

// Length of the run of tube pixels through (x, y) along (dx, dy), and its middle.
int run(const Image& img, int x, int y, int dx, int dy, double& mx, double& my) {
    int a = 0, b = 0;
    auto tube = [&](int k) {
        int px = x + k * dx, py = y + k * dy;
        return px >= 0 && py >= 0 && px < img.width && py < img.height &&
               isClass("tube", img.at(px, py));
    };
    while (tube(-a - 1))
        ++a;
    while (tube(b + 1))
        ++b;
    mx = x + dx * (b - a) / 2.0;
    my = y + dy * (b - a) / 2.0;
    return a + b + 1;
}

int tubePoint(const Image& img, int cx, int cy) {
    long best = -1;
    int bx = 0, by = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!isClass("tube", img.at(x, y)))
                continue;
            long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
            if (best < 0 || d < best) {
                best = d;
                bx = x;
                by = y;
            }
        }
    if (best < 0)
        return 1;
    // Across the tube is the direction with the shortest run; its middle is
    // over the rope's axis.
    const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    int shortest = 1 << 30;
    double mx = bx, my = by;
    for (const auto& d : dirs) {
        double x, y;
        int len = run(img, bx, by, d[0], d[1], x, y);
        if (len < shortest) {
            shortest = len;
            mx = x;
            my = y;
        }
    }
    std::printf("%d %d\n", int(std::lround(mx)), int(std::lround(my)));
    return 0;
}

// Pixels where one image shows half of the other's colour: floor that a
// shadow covers in one image and not in the other. The floor beneath is the
// same in both, whatever its texture.
int halved(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    long n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            for (int k = 0; k < 2; ++k) {
                const unsigned char* lit = k == 0 ? p : q;
                const unsigned char* dark = k == 0 ? q : p;
                bool half = lit[0] + lit[1] + lit[2] >= 150;
                for (int c = 0; c < 3 && half; ++c)
                    half = near(2 * dark[c], lit[c], 4);
                if (half) {
                    ++n;
                    break;
                }
            }
        }
    std::printf("%ld\n", n);
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: see the comment at the top of probe.cpp\n");
    return 2;
}

Image load(const char* path) {
    Image img;
    if (!readPng(path, img)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    std::string cmd = argv[1];
    if (cmd == "project" && argc == 7)
        return project(std::atof(argv[2]), std::atof(argv[3]),
                       {std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6])});
    if (cmd == "pixel" && argc == 5) {
        Image img = load(argv[2]);
        const unsigned char* p = img.at(std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("%d %d %d\n", p[0], p[1], p[2]);
        return 0;
    }
    if (cmd == "pixels" && argc >= 4) {
        Image img = load(argv[2]);
        for (int i = 3; i < argc; ++i) {
            int x = -1, y = -1;
            if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= img.width ||
                y >= img.height) {
                std::fprintf(stderr, "bad point %s\n", argv[i]);
                return 2;
            }
            const unsigned char* p = img.at(x, y);
            std::printf("%d %d %d\n", p[0], p[1], p[2]);
        }
        return 0;
    }
    if (cmd == "count" && argc == 8)
        return count(load(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]), std::atoi(argv[7]));
    if (cmd == "tubepoint" && argc == 5)
        return tubePoint(load(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (cmd == "halved" && argc == 8)
        return halved(load(argv[2]), load(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                      std::atoi(argv[6]), std::atoi(argv[7]));
    return usage();
}
