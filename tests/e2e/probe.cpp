// Reads the end-to-end screenshots and answers questions about them, and
// projects world points to window pixels for a camera (view_projection.h,
// written from the view's definition, not taken from the program, so that
// the tests check the program against it). So are the light's circle and the
// shadow's projection written out here; the rope they are applied to is the
// simulation's own, run to the frame the picture shows. The browser tests
// ask it for projections, the eye, the light and the shadows' plane, so that
// both kinds of test check against the same definitions.
//
//   probe project THETA PHI X Y Z [X Y Z ...] -> "PX PY" a line per point
//                                             (pixels from the top left)
//   probe eye THETA PHI                    -> "X Y Z": where the camera is
//   probe light FRAME                      -> "X Y Z": the light at a frame
//   probe shadowplane                      -> "Y": the plane the shadows lie on
//   probe window                           -> "W H": the program's window in pixels
//   probe orbitrate                        -> "R": the program's radians of orbit
//                                             per pixel of a right drag
//   probe pixel FILE X Y                   -> "R G B"
//   probe pixels FILE X,Y [X,Y ...]        -> "R G B" a line, in the order asked
//   probe count FILE CLASS X0 Y0 X1 Y1     -> "N CX CY DARKEST BRIGHTEST" over the
//                                             pixels of CLASS in [X0,X1) x [Y0,Y1)
//   probe tubepoint FILE X Y               -> "X Y": the middle of the tube's
//                                             cross-section nearest to (X, Y)
//   probe halved A B X0 Y0 X1 Y1           -> "N": pixels at half of their other
//                                             value (a shadow in one image only)
//   probe shadow THETA PHI A FA B FB       -> the shadows of two pictures held at
//                                             frames FA < FB against where the
//                                             light puts them (see shadow())
// CLASS: a class of tests/support/colour_classes.txt (clear, red, green, blue,
// tube).
#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/orbit_camera.h"
#include "app/view.h"
#include "sim/constants.h"
#include "sim/rope_scene.h"
#include "sim/step.h"
#include "tests/support/source_path.h"
#include "view_projection.h"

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

// A colour class: the pixels for which every row's bound holds,
// low <= r * red + g * green + b * blue <= high.
struct Bound {
    int r, g, b, low, high;
};
struct ColourClass {
    std::string name;
    std::vector<Bound> rows;
};

[[noreturn]] void badClasses(int line, const char* why) {
    std::fprintf(stderr, "%s:%d: %s\n", std::string(COLOUR_CLASSES_FILE).c_str(), line, why);
    std::exit(2);
}

// A bound of a row: a whole number, or "-" for none.
int readBound(std::istringstream& in, int none, int line) {
    std::string word;
    if (!(in >> word))
        badClasses(line, "a row needs CLASS R G B LOW HIGH");
    if (word == "-")
        return none;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || v < -100000 || v > 100000)
        badClasses(line, "a bound is a whole number or -");
    return int(v);
}

std::vector<ColourClass> readColourClasses() {
    std::ifstream file(COLOUR_CLASSES_FILE);
    if (!file)
        badClasses(0, "cannot read");
    std::vector<ColourClass> classes;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        std::istringstream in(text);
        std::string name;
        if (!(in >> name) || name[0] == '#')
            continue;
        Bound row{};
        if (!(in >> row.r >> row.g >> row.b))
            badClasses(line, "a row needs CLASS R G B LOW HIGH");
        row.low = readBound(in, INT_MIN, line);
        row.high = readBound(in, INT_MAX, line);
        std::string more;
        if (in >> more)
            badClasses(line, "more than CLASS R G B LOW HIGH");
        auto known = std::find_if(classes.begin(), classes.end(),
                                  [&](const ColourClass& c) { return c.name == name; });
        if (known == classes.end())
            known = classes.insert(classes.end(), ColourClass{name, {}});
        known->rows.push_back(row);
    }
    return classes;
}

const ColourClass& colourClass(const std::string& name) {
    static const std::vector<ColourClass> classes = readColourClasses();
    for (const ColourClass& c : classes)
        if (c.name == name)
            return c;
    std::fprintf(stderr, "unknown class %s\n", name.c_str());
    std::exit(2);
}

bool inClass(const ColourClass& cls, const unsigned char* p) {
    for (const Bound& row : cls.rows) {
        const int v = row.r * p[0] + row.g * p[1] + row.b * p[2];
        if (v < row.low || v > row.high)
            return false;
    }
    return true;
}

using Pixel = ViewPixel;

// One line a point, from the triples of numbers in args.
int project(double theta, double phi, char** args, int n) {
    if (n == 0 || n % 3 != 0) {
        std::fprintf(stderr, "project: X Y Z for each point\n");
        return 2;
    }
    for (int i = 0; i < n; i += 3) {
        const Pixel px = viewPixel(
            theta, phi, Vec3(std::atof(args[i]), std::atof(args[i + 1]), std::atof(args[i + 2])));
        std::printf("%.6f %.6f\n", px.x, px.y);
    }
    return 0;
}

int count(const Image& img, const std::string& name, int x0, int y0, int x1, int y1) {
    const ColourClass& cls = colourClass(name);
    long n = 0;
    double sx = 0, sy = 0;
    int darkest = 765, brightest = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
            const unsigned char* p = img.at(x, y);
            if (!inClass(cls, p))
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
    const ColourClass& cls = colourClass("tube");
    int a = 0, b = 0;
    auto tube = [&](int k) {
        int px = x + k * dx, py = y + k * dy;
        return px >= 0 && py >= 0 && px < img.width && py < img.height &&
               inClass(cls, img.at(px, py));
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
    const ColourClass& tube = colourClass("tube");
    long best = -1;
    int bx = 0, by = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!inClass(tube, img.at(x, y)))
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

// Window-sized pixel masks for the shadow check.
struct Mask {
    std::vector<char> on = std::vector<char>(std::size_t(WINDOW_WIDTH) * WINDOW_HEIGHT, 0);
    char& at(int x, int y) { return on[std::size_t(y) * WINDOW_WIDTH + x]; }
    char at(int x, int y) const { return on[std::size_t(y) * WINDOW_WIDTH + x]; }
};

double turn(Pixel o, Pixel a, Pixel b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Sets the pixels whose centres lie inside the convex hull of the points, as
// GL fills a polygon.
void fillHull(Mask& m, std::vector<Pixel> pts) {
    std::sort(pts.begin(), pts.end(),
              [](Pixel a, Pixel b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3)
        return;
    std::vector<Pixel> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3)
        return;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (Pixel p : hull) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    for (int y = std::max(0, int(y0)); y <= std::min(WINDOW_HEIGHT - 1, int(y1)); ++y)
        for (int x = std::max(0, int(x0)); x <= std::min(WINDOW_WIDTH - 1, int(x1)); ++x) {
            const Pixel c{x + 0.5, y + 0.5};
            bool inside = true;
            for (std::size_t i = 0; i < hull.size() && inside; ++i)
                inside = turn(hull[i], hull[(i + 1) % hull.size()], c) >= 0;
            if (inside)
                m.at(x, y) = 1;
        }
}

// The mask grown by r pixels in every direction (a square of 2r + 1).
Mask grown(const Mask& m, int r) {
    Mask across, out;
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        for (int x = 0; x < WINDOW_WIDTH; ++x)
            for (int d = -r; d <= r && !across.at(x, y); ++d)
                across.at(x, y) = x + d >= 0 && x + d < WINDOW_WIDTH && m.at(x + d, y);
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        for (int x = 0; x < WINDOW_WIDTH; ++x)
            for (int d = -r; d <= r && !out.at(x, y); ++d)
                out.at(x, y) = y + d >= 0 && y + d < WINDOW_HEIGHT && across.at(x, y + d);
    return out;
}

Mask inverted(const Mask& m) {
    Mask out;
    for (std::size_t i = 0; i < m.on.size(); ++i)
        out.on[i] = !m.on[i];
    return out;
}

// The light at a frame, written out from its circle: radius 100 around
// (20, 50) at height 30, 0.01 radian a frame, in single precision as GL gets it.
Vec3 lightAt(int frame) {
    return {double(float(100.0 * std::cos(0.01 * frame) + 20.0)), 30.0,
            double(float(100.0 * std::sin(0.01 * frame) + 50.0))};
}

// The plane the shadows are drawn on, a little below the drawn floor.
constexpr double SHADOW_PLANE_Y = FLOOR_Y - NODE_RADIUS - 0.1;

// Point of the ring of `sides` sides around node k at position i.
Vec3 ringPoint(const RopeScene& scene, int k, int i, int sides) {
    const double theta = i * 2.0 * 3.141592653589793 / sides;
    return scene.positions[k] + NODE_RADIUS * std::cos(theta) * scene.binormals[k] +
           NODE_RADIUS * std::sin(theta) * scene.normals[k];
}

// Where the scene's shadow must fall on the screen: each tube segment's
// six-sided rings projected from the light onto the shadow plane; and what
// the rope itself covers (tube, end lines, markers).
void expectedMasks(const RopeScene& scene, Vec3 light, double theta, double phi, Mask& shadow,
                   Mask& rope) {
    const double shadowY = SHADOW_PLANE_Y;
    for (int a = 1; a < NODE_COUNT - 2; ++a) {
        std::vector<Pixel> cast, tube;
        for (int k = a; k <= a + 1; ++k) {
            for (int i = 0; i < 6; ++i) {
                const Vec3 q = ringPoint(scene, k, i, 6);
                const Vec3 v = q - light;
                if (v.y >= 0)
                    continue;
                const double t = (light.y - shadowY) / -v.y;
                cast.push_back(
                    viewPixel(theta, phi, {light.x + t * v.x, shadowY, light.z + t * v.z}));
            }
            for (int i = 0; i < 10; ++i)
                tube.push_back(viewPixel(theta, phi, ringPoint(scene, k, i, 10)));
        }
        fillHull(shadow, cast);
        fillHull(rope, tube);
    }
    for (auto [from, to] : {std::pair{0, 1}, std::pair{NODE_COUNT - 1, NODE_COUNT - 2}}) {
        std::vector<Pixel> line;
        for (int k : {from, to}) {
            const Vec3& p = scene.positions[k];
            const Pixel c = viewPixel(theta, phi, p);
            for (int i = 0; i < 8; ++i)
                line.push_back(
                    {c.x + 4 * std::cos(i * 0.785398), c.y + 4 * std::sin(i * 0.785398)});
        }
        fillHull(rope, line);
    }
}

// Two pictures of the program held at frames FA < FB, the pointer away from
// the rope: where the floor lies in the expected shadow of one and not of the
// other, it must show at half its brightness in the first; everywhere away
// from both shadows and both ropes the two pictures must be equal. The floor
// beneath is the same in both, whatever its texture. Prints
// "ONLY_A HALVED_A ONLY_B HALVED_B DIFFERING_ELSEWHERE".
int shadow(double theta, double phi, const Image& a, int frameA, const Image& b, int frameB) {
    if (frameA > frameB || a.width != WINDOW_WIDTH || a.height != WINDOW_HEIGHT ||
        b.width != WINDOW_WIDTH || b.height != WINDOW_HEIGHT) {
        std::fprintf(stderr, "shadow: frames in order, pictures of the window's size\n");
        return 2;
    }
    RopeScene scene;
    scene.initShape();
    int passSign = 1, frameCount = 0;
    Mask shadowA, shadowB, rope;
    while (frameCount < frameA)
        advanceFrame(scene, passSign, frameCount);
    expectedMasks(scene, lightAt(frameA), theta, phi, shadowA, rope);
    while (frameCount < frameB)
        advanceFrame(scene, passSign, frameCount);
    expectedMasks(scene, lightAt(frameB), theta, phi, shadowB, rope);

    // Two pixels of slack at every edge.
    const Mask covered = grown(rope, 2);
    const Mask nearA = grown(shadowA, 2), nearB = grown(shadowB, 2);
    const Mask insideA = inverted(grown(inverted(shadowA), 2));
    const Mask insideB = inverted(grown(inverted(shadowB), 2));
    auto halved = [](const unsigned char* dark, const unsigned char* lit) {
        if (lit[0] + lit[1] + lit[2] < 150)
            return false;
        for (int c = 0; c < 3; ++c)
            if (!near(2 * dark[c], lit[c], 4))
                return false;
        return true;
    };
    long onlyA = 0, halvedA = 0, onlyB = 0, halvedB = 0, differing = 0;
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        for (int x = 0; x < WINDOW_WIDTH; ++x) {
            if (covered.at(x, y))
                continue;
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            if (insideA.at(x, y) && !nearB.at(x, y)) {
                ++onlyA;
                halvedA += halved(p, q);
            } else if (insideB.at(x, y) && !nearA.at(x, y)) {
                ++onlyB;
                halvedB += halved(q, p);
            } else if (!nearA.at(x, y) && !nearB.at(x, y)) {
                bool same = true;
                for (int c = 0; c < 3; ++c)
                    same = same && near(p[c], q[c], 3);
                differing += !same;
            }
        }
    std::printf("%ld %ld %ld %ld %ld\n", onlyA, halvedA, onlyB, halvedB, differing);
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
    if (cmd == "project" && argc >= 4)
        return project(std::atof(argv[2]), std::atof(argv[3]), argv + 4, argc - 4);
    if (cmd == "eye" && argc == 4) {
        const Vec3 e = viewEye(std::atof(argv[2]), std::atof(argv[3]));
        std::printf("%.17g %.17g %.17g\n", e.x, e.y, e.z);
        return 0;
    }
    if (cmd == "light" && argc == 3) {
        const Vec3 l = lightAt(std::atoi(argv[2]));
        std::printf("%.17g %.17g %.17g\n", l.x, l.y, l.z);
        return 0;
    }
    if (cmd == "window" && argc == 2) {
        std::printf("%d %d\n", WINDOW_WIDTH, WINDOW_HEIGHT);
        return 0;
    }
    if (cmd == "orbitrate" && argc == 2) {
        std::printf("%.17g\n", ORBIT_RADIANS_PER_PIXEL);
        return 0;
    }
    if (cmd == "shadowplane" && argc == 2) {
        std::printf("%.17g\n", SHADOW_PLANE_Y);
        return 0;
    }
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
    if (cmd == "shadow" && argc == 8)
        return shadow(std::atof(argv[2]), std::atof(argv[3]), load(argv[4]), std::atoi(argv[5]),
                      load(argv[6]), std::atoi(argv[7]));
    if (cmd == "halved" && argc == 8)
        return halved(load(argv[2]), load(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                      std::atoi(argv[6]), std::atoi(argv[7]));
    return usage();
}
