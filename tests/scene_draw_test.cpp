#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gl_recorder.h"
#include "render/scene_draw.h"
#include "sim/constants.h"
#include "sim/rope_scene.h"
#include "sim/step.h"

namespace {

const double PI = 3.141592653589793;
const double SHADOW_Y = static_cast<float>(-20.68);

Vec3 vec(const std::vector<double>& v) {
    return Vec3(v[0], v[1], v[2]);
}

// A point as glVertex3f receives it. Through volatile floats: GCC 12 at -O2
// and above drops a double -> float -> double round trip from the lanes it
// vectorises, which would compare the doubles themselves.
std::vector<double> asSent(const Vec3& v) {
    volatile float f[3] = {static_cast<float>(v.x), static_cast<float>(v.y),
                           static_cast<float>(v.z)};
    return {f[0], f[1], f[2]};
}

// Newell's normal of a polygon: its orientation, counter-clockwise about it.
Vec3 polygonNormal(const std::vector<Vec3>& p) {
    Vec3 n(0.0, 0.0, 0.0);
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec3& a = p[i];
        const Vec3& b = p[(i + 1) % p.size()];
        n += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return n;
}

// Quad q of a GL_QUAD_STRIP in the order GL gives its corners: 2q, 2q+1, 2q+3, 2q+2.
std::vector<Vec3> stripQuad(const GlPrimitive& strip, int q) {
    return {vec(strip.vertices[2 * q]), vec(strip.vertices[2 * q + 1]),
            vec(strip.vertices[2 * q + 3]), vec(strip.vertices[2 * q + 2])};
}

// Where the line from the light through p meets the shadow plane.
Vec3 shadowOf(const Vec3& light, const Vec3& p) {
    double s = (-20.68 - light.y) / (p.y - light.y);
    return Vec3(light.x + s * (p.x - light.x), -20.68, light.z + s * (p.z - light.z));
}

void expectVertex(const std::vector<double>& got, const Vec3& want, double tol,
                  const std::string& what) {
    EXPECT_NEAR(got[0], want.x, tol) << what;
    EXPECT_NEAR(got[1], want.y, tol) << what;
    EXPECT_NEAR(got[2], want.z, tol) << what;
}

class SceneDraw : public ::testing::Test {
  protected:
    RopeScene scene;

    // The straight start rope, every frame upright: ring point i of node k at
    // height 0.58 cos(i pi / 3) above the node, 0.58 sin(i pi / 3) toward +z.
    void SetUp() override {
        scene.initShape();
        for (int i = 0; i < NODE_COUNT; ++i) {
            scene.normals[i] = Vec3(0.0, 0.0, 1.0);
            scene.binormals[i] = Vec3(0.0, 1.0, 0.0);
        }
        glCalls().clear();
    }

    Vec3 uprightRingPoint(int k, int i) const {
        double theta = i * PI / 3.0;
        return scene.positions[k] + Vec3(0.0, 0.58 * std::cos(theta), 0.58 * std::sin(theta));
    }

    // The primitives of one draw: floor, 125 shadow strips, 125 tube strips,
    // end points, end lines, then the highlight when a node is picked.
    std::vector<GlPrimitive> draw(const Vec3& light) {
        glCalls().clear();
        drawRopeScene(scene, light);
        return glPrimitives();
    }
    static const GlPrimitive& shadowStrip(const std::vector<GlPrimitive>& p, int segment) {
        return p[segment];
    }
    static const GlPrimitive& tubeStrip(const std::vector<GlPrimitive>& p, int segment) {
        return p[125 + segment];
    }
};

// What decides the picture: the stages in order (floor, shadows, tube, end
// markers, highlight), each drawn with its own state, whatever the calls that
// set it.
TEST_F(SceneDraw, StagesRunInOrderWithTheirState) {
    scene.floorTexture.glName = 7;
    scene.positions[33].y = -3.0;
    const std::vector<double> halfBlack = {0.0, 0.0, 0.0, 0.5f};
    const std::vector<double> halfRed = {1.0, 0.0, 0.0, 0.5f};
    const std::vector<double> halfBlue = {0.0, 0.0, 1.0, 0.5f};

    for (int picked : {-1, 33}) {
        SCOPED_TRACE(::testing::Message() << "picked " << picked);
        scene.pickedIndex = picked;
        std::vector<GlPrimitive> prims = draw(Vec3(120.0, 30.0, 50.0));
        ASSERT_EQ(prims.size(), picked >= 0 ? 254u : 253u);

        // The floor first, textured with the scene's image, unlit, and with no
        // depth test, so it hides none of the shadows drawn after it.
        const GlPrimitive& floor = prims[0];
        EXPECT_EQ(floor.mode, unsigned(GL_QUADS));
        EXPECT_TRUE(floor.enabled(GL_TEXTURE_2D));
        EXPECT_EQ(floor.boundTexture, 7.0);
        EXPECT_TRUE(floor.disabled(GL_DEPTH_TEST));
        EXPECT_TRUE(floor.disabled(GL_LIGHTING));
        EXPECT_EQ(floor.color, (std::vector<double>{0.95f, 1.0f, 0.9f, 1.0}));

        // Then every shadow strip, flat half-black; then every tube strip, lit.
        // Both depth-tested and untextured.
        for (int a = 1; a <= 125; ++a) {
            const GlPrimitive& shadow = shadowStrip(prims, a);
            EXPECT_EQ(shadow.mode, unsigned(GL_QUAD_STRIP)) << a;
            EXPECT_TRUE(shadow.enabled(GL_DEPTH_TEST)) << a;
            EXPECT_TRUE(shadow.disabled(GL_LIGHTING)) << a;
            EXPECT_TRUE(shadow.disabled(GL_TEXTURE_2D)) << a;
            EXPECT_EQ(shadow.color, halfBlack) << a;
            const GlPrimitive& tube = tubeStrip(prims, a);
            EXPECT_EQ(tube.mode, unsigned(GL_QUAD_STRIP)) << a;
            EXPECT_TRUE(tube.enabled(GL_DEPTH_TEST)) << a;
            EXPECT_TRUE(tube.enabled(GL_LIGHTING)) << a;
            EXPECT_TRUE(tube.disabled(GL_TEXTURE_2D)) << a;
        }

        // The end markers: red smooth points on the pinned nodes, then the
        // thin lines standing for the end segments, unlit.
        const Vec3 p0 = scene.positions[0], p1 = scene.positions[1];
        const Vec3 p126 = scene.positions[126], p127 = scene.positions[127];
        const GlPrimitive& ends = prims[251];
        EXPECT_EQ(ends.mode, unsigned(GL_POINTS));
        EXPECT_EQ(ends.vertices, (std::vector<std::vector<double>>{asSent(p0), asSent(p127)}));
        EXPECT_TRUE(ends.disabled(GL_LIGHTING));
        EXPECT_TRUE(ends.enabled(GL_POINT_SMOOTH));
        EXPECT_EQ(ends.pointSize, 5.0);
        EXPECT_EQ(ends.color, halfRed);
        const GlPrimitive& endSegments = prims[252];
        EXPECT_EQ(endSegments.mode, unsigned(GL_LINES));
        EXPECT_EQ(endSegments.vertices, (std::vector<std::vector<double>>{
                                            asSent(p0), asSent(p1), asSent(p127), asSent(p126)}));
        EXPECT_TRUE(endSegments.disabled(GL_LIGHTING));
        EXPECT_TRUE(endSegments.enabled(GL_LINE_SMOOTH));
        EXPECT_EQ(endSegments.color, halfRed);

        // Last, and only with a pick: the highlight, blue and larger, shown
        // through everything drawn before it.
        if (picked >= 0) {
            const GlPrimitive& highlight = prims[253];
            EXPECT_EQ(highlight.mode, unsigned(GL_POINTS));
            EXPECT_EQ(highlight.vertices,
                      (std::vector<std::vector<double>>{asSent(scene.positions[33])}));
            EXPECT_TRUE(highlight.disabled(GL_DEPTH_TEST));
            EXPECT_TRUE(highlight.enabled(GL_POINT_SMOOTH));
            EXPECT_EQ(highlight.pointSize, 10.0);
            EXPECT_EQ(highlight.color, halfBlue);
        }
    }
}

TEST_F(SceneDraw, FloorIsOneTexturedQuadCounterClockwiseFromAbove) {
    draw(Vec3(120.0, 30.0, 50.0));
    const std::vector<GlCall>& calls = glCalls();
    size_t begin = 0;
    while (calls[begin].name != "glBegin")
        ++begin;
    const float y = static_cast<float>(-20.58);
    const std::vector<std::vector<double>> want = {
        {0, 0}, {40, y, -40}, {4, 0}, {-40, y, -40}, {4, 4}, {-40, y, 40}, {0, 4}, {40, y, 40},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(calls[begin + 1 + i].name, i % 2 == 0 ? "glTexCoord2f" : "glVertex3f");
        EXPECT_EQ(calls[begin + 1 + i].args, want[i]) << i;
    }
    EXPECT_EQ(calls[begin + 9].name, "glEnd");
}

TEST_F(SceneDraw, ShadowOfAPointStraightBelowTheLightLandsStraightBelowIt) {
    // Node 10's topmost ring point (ring position 0) lies right under the light.
    const Vec3 top = uprightRingPoint(10, 0);
    const Vec3 light(top.x, 30.0, top.z);
    std::vector<GlPrimitive> prims = draw(light);

    const std::vector<double> below = asSent(Vec3(top.x, -20.68, 0.0));
    EXPECT_EQ(shadowStrip(prims, 10).vertices[1], below); // node 10 as the segment's start
    EXPECT_EQ(shadowStrip(prims, 9).vertices[0], below);  // and as the previous one's end

    for (int a = 1; a <= 125; ++a) {
        const GlPrimitive& strip = shadowStrip(prims, a);
        ASSERT_EQ(strip.vertices.size(), 14u) << a;
        for (int i = 0; i < 7; ++i) {
            // The next node's point first, each on the line from the light.
            expectVertex(strip.vertices[2 * i], shadowOf(light, uprightRingPoint(a + 1, i)), 1e-4,
                         "next node");
            expectVertex(strip.vertices[2 * i + 1], shadowOf(light, uprightRingPoint(a, i)), 1e-4,
                         "node");
            EXPECT_EQ(strip.vertices[2 * i][1], SHADOW_Y);
            EXPECT_EQ(strip.vertices[2 * i + 1][1], SHADOW_Y);
        }
    }
}

TEST_F(SceneDraw, RingPointsAtOrAboveTheLightCastNoShadow) {
    struct Case {
        const char* what;
        double lightY;
        double raisedNode51; // height of node 51; every other node stays at 0
        std::vector<int> kept;
        std::vector<int> keptBy50And51; // ring positions left in segments 50 and 51
    } cases[] = {
        // Tops of the rings exactly at the light's height: the line from the
        // light never meets the floor.
        {"top ring points at the light's height", 0.58, 0.0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"upper ring points above the light", 0.1, 0.0, {2, 3, 4}, {2, 3, 4}},
        // Node 51 is the next node of segment 50 and the start of segment 51.
        {"one node's ring above the light", 0.58, 0.5, {1, 2, 3, 4, 5}, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SetUp();
        scene.positions[51].y = c.raisedNode51;
        const Vec3 light(3.0, c.lightY, -2.0);
        std::vector<GlPrimitive> prims = draw(light);
        for (int a = 1; a <= 125; ++a) {
            const std::vector<int>& kept = (a == 50 || a == 51) ? c.keptBy50And51 : c.kept;
            const GlPrimitive& strip = shadowStrip(prims, a);
            ASSERT_EQ(strip.vertices.size(), 2 * kept.size()) << c.what << ", segment " << a;
            // The strip goes straight on from one kept position to the next.
            for (size_t j = 0; j < kept.size(); ++j) {
                expectVertex(strip.vertices[2 * j],
                             shadowOf(light, uprightRingPoint(a + 1, kept[j])), 1e-3, c.what);
                expectVertex(strip.vertices[2 * j + 1],
                             shadowOf(light, uprightRingPoint(a, kept[j])), 1e-3, c.what);
            }
        }
    }
}

// A rope in a real, bent shape: fallen, dragged sideways and up, let go.
void bendRope(RopeScene& rope) {
    rope.initShape();
    int passSign = 1, frameCount = 0;
    for (int f = 0; f < 40; ++f)
        advanceFrame(rope, passSign, frameCount);
    rope.pickedIndex = 40;
    rope.dragging = true;
    rope.dragTarget = Vec3(4.0, 6.0, 9.0);
    for (int f = 0; f < 40; ++f)
        advanceFrame(rope, passSign, frameCount);
    rope.dragging = false;
    rope.pickedIndex = -1;
    for (int f = 0; f < 10; ++f)
        advanceFrame(rope, passSign, frameCount);
}

TEST_F(SceneDraw, EveryTubeQuadIsCounterClockwiseFromOutside) {
    bendRope(scene);
    std::vector<GlPrimitive> prims = draw(Vec3(120.0, 30.0, 50.0));
    for (int a = 1; a <= 125; ++a) {
        const GlPrimitive& strip = tubeStrip(prims, a);
        ASSERT_EQ(strip.vertices.size(), 22u);
        const Vec3 axisMid = 0.5 * (scene.positions[a] + scene.positions[a + 1]);
        for (int q = 0; q < 10; ++q) {
            std::vector<Vec3> quad = stripQuad(strip, q);
            Vec3 centre = 0.25 * (quad[0] + quad[1] + quad[2] + quad[3]);
            EXPECT_GT(dot(polygonNormal(quad), centre - axisMid), 0.0)
                << "segment " << a << " quad " << q;
        }
        // Each normal is the vertex's offset from its own node, 0.58 long.
        for (int v = 0; v < 22; ++v) {
            Vec3 offset = vec(strip.vertices[v]) - scene.positions[v % 2 == 0 ? a + 1 : a];
            Vec3 normal = vec(strip.normals[v]);
            EXPECT_NEAR(normal.length(), 0.58, 1e-6);
            EXPECT_NEAR((normal - offset).length(), 0.0, 1e-5)
                << "segment " << a << " vertex " << v;
        }
    }
}

TEST_F(SceneDraw, ShadowQuadsFaceUpExactlyWhereTheTubeFacesTheLight) {
    bendRope(scene);
    const Vec3 light(-60.0, 30.0, 20.0);
    std::vector<GlPrimitive> prims = draw(light);
    int up = 0, down = 0;
    for (int a = 1; a <= 125; ++a) {
        const GlPrimitive& strip = shadowStrip(prims, a);
        ASSERT_EQ(strip.vertices.size(), 14u);
        for (int q = 0; q < 6; ++q) {
            // The same quad of the six-sided tube the shadow is cast from.
            std::vector<Vec3> tube;
            for (int corner : {0, 1, 3, 2}) {
                int k = corner % 2 == 0 ? a + 1 : a;
                double theta = (q + corner / 2) * PI / 3.0;
                tube.push_back(scene.positions[k] + 0.58 * std::cos(theta) * scene.binormals[k] +
                               0.58 * std::sin(theta) * scene.normals[k]);
            }
            Vec3 centre = 0.25 * (tube[0] + tube[1] + tube[2] + tube[3]);
            double facing = dot(polygonNormal(tube), light - centre);
            double shadowUp = polygonNormal(stripQuad(strip, q)).y;
            if (std::fabs(facing) < 1e-3 || std::fabs(shadowUp) < 1e-3)
                continue; // edge-on: either answer is right within rounding
            EXPECT_EQ(shadowUp > 0.0, facing > 0.0) << "segment " << a << " quad " << q;
            (shadowUp > 0.0 ? up : down) += 1;
        }
    }
    EXPECT_GT(up, 100);
    EXPECT_GT(down, 100);
}

// A digest of every vertex and normal a draw hands GL, bit for bit (64-bit
// FNV-1a over the floats GL receives, in order).
std::uint64_t drawnDigest(const std::vector<GlPrimitive>& prims) {
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](const std::vector<std::vector<double>>& points) {
        for (const std::vector<double>& p : points)
            for (double c : p) {
                const float f = static_cast<float>(c);
                std::uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                for (int k = 0; k < 4; ++k) {
                    h ^= (bits >> (8 * k)) & 0xffu;
                    h *= 1099511628211ull;
                }
            }
    };
    for (const GlPrimitive& p : prims) {
        add(p.vertices);
        add(p.normals);
    }
    return h;
}

// Where the shadows and the tube fall is checked above to within rounding;
// here, that the values GL receives do not change in their last bit, on any
// build (the drawing rounds every step, as the simulation does): the digest
// of four draws, kept from the build that made the pictures. A change meant
// to change the drawing updates them (the failure prints the new value).
TEST_F(SceneDraw, DrawnValuesKeepTheirBits) {
    RopeScene scrambled;
    scrambled.initShape();
    // Frames of no particular shape or length, and positions off the grid.
    std::uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / (1 << 24) * 2.0 - 1.0;
    };
    for (int k = 0; k < NODE_COUNT; ++k) {
        scrambled.positions[k] = Vec3(8.0 * next(), 8.0 * next(), 8.0 * next());
        scrambled.normals[k] = Vec3(next(), next(), next());
        scrambled.binormals[k] = Vec3(3.0 * next(), next(), next());
    }
    RopeScene bent;
    bendRope(bent);
    const struct {
        const char* what;
        const RopeScene& rope;
        Vec3 light;
        std::uint64_t digest;
    } cases[] = {
        {"upright start rope", scene, Vec3(120.0, 30.0, 50.0), 0x90f5a9ba72c48decull},
        {"bent rope", bent, Vec3(-60.0, 30.0, 20.0), 0x3df56d26af28164full},
        {"bent rope, light among the nodes", bent, Vec3(3.0, 0.2, -2.0), 0xa7dc2456bee17c9full},
        {"scrambled frames", scrambled, Vec3(20.0, 3.0, 50.0), 0x177f67b74386468eull},
    };
    for (const auto& c : cases) {
        glCalls().clear();
        drawRopeScene(c.rope, c.light);
        EXPECT_EQ(drawnDigest(glPrimitives()), c.digest)
            << c.what << ": 0x" << std::hex << drawnDigest(glPrimitives()) << "ull";
    }
}

} // namespace
