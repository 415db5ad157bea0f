// The rope built by the GPU (web/gl/rope_stage.h), natively: the shader's
// twin, evaluated in double on the single-precision values WebGL 2 is handed
// (nodes, ring, light), vertex by vertex through the indices the page draws
// with, gives the desktop's own tube and shadow
// triangles (its quad strips, recorded, split as its GL splits them), for a
// real rope state and lights that leave ring points above them.

// The desktop's drawing and the numbers it draws with (rings, shadow plane),
// which the page hands to the shader from the same source.
#include "render/scene_draw.cpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gl_recorder.h"
#include "sim/step.h"
#include "web/gl/rope_stage.h"

namespace {

using shader_math::RopeCorner;
using shader_math::vec3;

// A drawn corner: its place, and for the tube its normal.
using Corner = std::array<double, 6>;
using Triangle = std::array<Corner, 3>;

// Turned to start at its least corner: the same corners with the same facing
// compare equal.
Triangle turned(Triangle t) {
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

bool degenerate(const Triangle& t) {
    auto at = [](const Corner& c) { return std::array<double, 3>{c[0], c[1], c[2]}; };
    return at(t[0]) == at(t[1]) || at(t[1]) == at(t[2]) || at(t[0]) == at(t[2]);
}

// The desktop's quad strips as the triangles its GL draws, with area.
std::vector<Triangle> desktopTriangles(bool withNormals) {
    std::vector<Triangle> out;
    for (const GlPrimitive& p : glPrimitives()) {
        EXPECT_EQ(p.mode, unsigned(GL_QUAD_STRIP));
        for (size_t q = 0; q + 3 < p.vertices.size(); q += 2)
            for (int t = 0; t < 2; ++t) {
                Triangle tri{};
                for (int k = 0; k < 3; ++k) {
                    const size_t v = q + size_t(QUAD_STRIP_SPLIT[3 * t + k]);
                    for (int c = 0; c < 3; ++c) {
                        tri[size_t(k)][size_t(c)] = p.vertices[v][size_t(c)];
                        tri[size_t(k)][size_t(3 + c)] = withNormals ? p.normals[v][size_t(c)] : 0.0;
                    }
                }
                if (!degenerate(tri))
                    out.push_back(turned(tri));
            }
    }
    return out;
}

// What WebGL 2 is handed for the rope: nodes, ring and light, in single
// precision, read back as the shader reads them.
vec3 handed(const Vec3& v) {
    volatile float f[3] = {float(v.x), float(v.y), float(v.z)};
    return vec3(f[0], f[1], f[2]);
}

struct Handed {
    vec3 ring[ROPE_RING_CAPACITY];
    int positions = 0;
};

template <typename Ring> Handed handedRing(const Ring& ring) {
    float values[3 * ROPE_RING_CAPACITY] = {};
    Handed h;
    h.positions = ropeRingOf(ring, values);
    for (int i = 0; i < h.positions; ++i)
        h.ring[i] = vec3(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
    return h;
}

// The twin's triangles for the segments the desktop draws (1 to
// NODE_COUNT - 3), the shadows cast from `light` or else the tube.
std::vector<Triangle> twinTriangles(const RopeScene& s, Handed ring, const Vec3* light) {
    constexpr int FIRST = 1;
    auto cornerAt = [&](int vertex) {
        const double positions = ring.positions;
        const int a = FIRST + shader_math::ropeSegmentOf(vertex, positions);
        const int k = shader_math::ropeCornerOf(vertex, positions);
        const double c[2] = {shader_math::cornerRingPositionOf(k), shader_math::cornerEndOf(k)};
        const vec3 p0 = handed(s.positions[a]), n0 = handed(s.normals[a]),
                   b0 = handed(s.binormals[a]), p1 = handed(s.positions[a + 1]),
                   n1 = handed(s.normals[a + 1]), b1 = handed(s.binormals[a + 1]);
        RopeCorner r =
            light != nullptr
                ? shader_math::shadowCornerOf(handed(*light), double(float(SHADOW_Y)), p0, n0, b0,
                                              p1, n1, b1, ring.ring, positions, c[0], c[1])
                : shader_math::tubeCornerOf(p0, n0, b0, p1, n1, b1, ring.ring, c[0], c[1]);
        // The shader's single-precision result.
        const vec3 n = light != nullptr ? vec3(0.0, 0.0, 0.0) : r.normal;
        return Corner{float(r.position.x), float(r.position.y), float(r.position.z),
                      float(n.x),          float(n.y),          float(n.z)};
    };
    const std::vector<unsigned short> indices =
        ropeIndices(ring.positions, NODE_COUNT - 3 - FIRST + 1);
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Triangle tri = {cornerAt(indices[i]), cornerAt(indices[i + 1]),
                              cornerAt(indices[i + 2])};
        if (!degenerate(tri))
            out.push_back(turned(tri));
    }
    return out;
}

// The largest difference between corresponding values, each over 1 + its
// size; infinite when the lists differ in length.
double largestDifference(const std::vector<Triangle>& a, const std::vector<Triangle>& b,
                         std::string& where) {
    if (a.size() != b.size()) {
        where = std::to_string(a.size()) + " triangles against " + std::to_string(b.size());
        return INFINITY;
    }
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            for (size_t c = 0; c < 6; ++c) {
                const double d = std::fabs(a[i][k][c] - b[i][k][c]) / (1 + std::fabs(b[i][k][c]));
                if (!(d <= worst)) {
                    worst = std::isnan(d) ? INFINITY : d;
                    std::ostringstream s;
                    s << "triangle " << i << ", corner " << k << ", value " << c << ": "
                      << a[i][k][c] << " against the desktop's " << b[i][k][c];
                    where = s.str();
                }
            }
    return worst;
}

// Single precision on the GPU against double on the CPU, both rounded to
// single at the end: a few units in the last place of the inputs, grown by
// the shadows' projection.
constexpr double TOLERANCE = 2e-5;

struct GpuRope : ::testing::Test {
    static void SetUpTestSuite() {
        scene.initShape();
        int passSign = 1, frameCount = 0;
        while (frameCount < 300)
            advanceFrame(scene, passSign, frameCount);
    }
    static RopeScene scene;
};
RopeScene GpuRope::scene;

TEST_F(GpuRope, TubeIsTheDesktopsTriangleForTriangle) {
    glCalls().clear();
    drawTube(scene);
    const std::vector<Triangle> desktop = desktopTriangles(true);
    ASSERT_EQ(desktop.size(), size_t(2 * TUBE_SIDES * (NODE_COUNT - 3)));
    std::string where;
    EXPECT_LE(
        largestDifference(twinTriangles(scene, handedRing(TUBE_RING), nullptr), desktop, where),
        TOLERANCE)
        << where;
}

// The program's light at frame 300, and lights between the rope's lowest and
// highest points: ring points at or above them cast no shadow, whole strips
// or parts of them.
TEST_F(GpuRope, ShadowsAreTheDesktopsTriangleForTriangleRingPointsAboveTheLightLeftOut) {
    double low = INFINITY, high = -INFINITY;
    for (const Vec3& p : scene.positions) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    ASSERT_GT(high - low, 2.0) << "a rope state with no height to put a light in";
    // A light below ring position 0 of the middle segment and above another
    // of its positions: the strip starts with a position left out.
    auto highest = [&](int a, const RingDirection& d) {
        return std::max((scene.positions[a] + ringOffset(scene, a, d)).y,
                        (scene.positions[a + 1] + ringOffset(scene, a + 1, d)).y);
    };
    const int middle = NODE_COUNT / 2;
    double lowestOther = INFINITY;
    for (const RingDirection& d : SHADOW_RING)
        lowestOther = std::min(lowestOther, highest(middle, d));
    const double firstHeight = highest(middle, SHADOW_RING[0]);
    ASSERT_GT(firstHeight - lowestOther, 0.1) << "ring position 0 the lowest of the middle segment";
    struct Case {
        const char* what;
        Vec3 light;
        bool skips;
    };
    const Case cases[] = {
        {"the program's light at frame 300",
         Vec3(float(100.0 * std::cos(3.0) + 20.0), 30.0, float(100.0 * std::sin(3.0) + 50.0)),
         false},
        {"a light a third of the way up the rope", Vec3(3.0, low + (high - low) / 3, 7.0), true},
        {"a light two thirds of the way up the rope", Vec3(-4.0, low + 2 * (high - low) / 3, 2.5),
         true},
        {"a light below the middle segment's first ring position",
         Vec3(1.0, (firstHeight + lowestOther) / 2, -3.0), true},
    };
    for (const Case& c : cases) {
        glCalls().clear();
        drawShadows(scene, c.light);
        const std::vector<GlPrimitive> strips = glPrimitives();
        // Whether the desktop left ring points out here, as the case expects.
        bool skipped = false;
        for (const GlPrimitive& p : strips)
            skipped = skipped || p.vertices.size() != size_t(2 * (SHADOW_SIDES + 1));
        EXPECT_EQ(skipped, c.skips) << c.what;
        const std::vector<Triangle> desktop = desktopTriangles(false);
        ASSERT_FALSE(desktop.empty()) << c.what;
        std::string where;
        EXPECT_LE(largestDifference(twinTriangles(scene, handedRing(SHADOW_RING), &c.light),
                                    desktop, where),
                  TOLERANCE)
            << c.what << ": " << where;
    }
}

} // namespace
