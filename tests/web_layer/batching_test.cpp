// The browser layer's batching (web/gl/batching.cpp, web/gl/flushing_calls.cpp),
// natively against the GL recorder: what the desktop sources' calls
// (desktop_calls.cpp, renamed as in the browser build) hand to GL.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "desktop_calls.h"
#include "gl_recorder.h"
#include "web/gl/batching.h"

namespace {

using Point = std::array<double, 3>;
// A triangle as its corners in drawing order, turned to start at its least
// corner: two triangles compare equal when they cover the same corners with
// the same facing.
using Triangle = std::array<Point, 3>;

Triangle facing(const Point& a, const Point& b, const Point& c) {
    Triangle t{a, b, c};
    const auto least = std::min_element(t.begin(), t.end()) - t.begin();
    std::rotate(t.begin(), t.begin() + least, t.end());
    return t;
}

// The triangles GL draws of a primitive, in order, each with its facing;
// those without area (two corners the same) draw nothing and are left out.
std::vector<Triangle> trianglesOf(unsigned mode, const std::vector<Point>& v) {
    std::vector<Triangle> out;
    auto add = [&](const Point& a, const Point& b, const Point& c) {
        if (a != b && b != c && a != c)
            out.push_back(facing(a, b, c));
    };
    if (mode == GL_QUAD_STRIP) {
        // Quad q's corners in GL's order are 2q, 2q+1, 2q+3, 2q+2; the
        // desktop's GL splits it along 2q to 2q+3.
        for (size_t i = 0; i + 3 < v.size(); i += 2) {
            add(v[i], v[i + 1], v[i + 3]);
            add(v[i], v[i + 3], v[i + 2]);
        }
    } else if (mode == GL_TRIANGLE_STRIP) {
        for (size_t i = 0; i + 2 < v.size(); ++i) {
            if (i % 2 == 0)
                add(v[i], v[i + 1], v[i + 2]);
            else
                add(v[i + 1], v[i], v[i + 2]);
        }
    } else if (mode == GL_TRIANGLES) {
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            add(v[i], v[i + 1], v[i + 2]);
    }
    return out;
}

Point pointOf(const std::vector<double>& p) {
    return {p[0], p[1], p[2]};
}

// A strip's vertices, every one at its own place.
std::vector<DesktopVertex> strip(int id, int count) {
    std::vector<DesktopVertex> v;
    for (int i = 0; i < count; ++i) {
        const float x = float(id), y = float(i), z = 0.25f * float(i % 2);
        v.push_back({{x, y, z}, {0, 0, 1}, {0.5f, 0.5f}, {1, 1, 1, 1}});
    }
    return v;
}

class Batching : public ::testing::Test {
  protected:
    void SetUp() override { clear(); }
    void TearDown() override { webBatchFlush(); }

    static void clear() {
        webBatchFlush();
        glCalls().clear();
        glDraws().clear();
    }

    static std::vector<size_t> indicesOf(const std::string& name) {
        std::vector<size_t> at;
        for (size_t i = 0; i < glCalls().size(); ++i)
            if (glCalls()[i].name == name)
                at.push_back(i);
        return at;
    }
};

// Quad strips of any lengths, one after another, draw in as few draws as
// fit a batch's bytes (the test build makes them 64 vertices) the very
// triangles the strips draw one by one, in their order and with their
// facing: the quads between two joined strips draw nothing.
TEST_F(Batching, JoinedQuadStripsDrawEachStripsTrianglesWithItsFacing) {
    struct Case {
        const char* what;
        std::vector<int> lengths;
    } cases[] = {
        {"two even strips", {4, 4}},
        {"odd then even", {5, 4}},
        {"odd, odd, odd", {3, 5, 7}},
        {"even, odd, even, odd", {6, 7, 8, 5}},
        {"a strip too short to draw between two", {4, 2, 5}},
        {"the tube's 125 strips of 22, cut to fit the buffer", std::vector<int>(125, 22)},
        {"the shadows' 125 strips of 14", std::vector<int>(125, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        std::vector<Triangle> wanted;
        for (size_t s = 0; s < c.lengths.size(); ++s) {
            const std::vector<DesktopVertex> v = strip(int(s), c.lengths[s]);
            std::vector<Point> points;
            for (const DesktopVertex& d : v)
                points.push_back({d.position[0], d.position[1], d.position[2]});
            const std::vector<Triangle> t = trianglesOf(GL_QUAD_STRIP, points);
            wanted.insert(wanted.end(), t.begin(), t.end());
            desktopQuadStrip(v, GIVES_NORMAL);
        }
        webBatchFlush();
        std::vector<Triangle> drawn;
        size_t vertices = 0;
        for (const GlDraw& d : glDraws()) {
            EXPECT_EQ(d.mode, unsigned(GL_QUAD_STRIP));
            EXPECT_LE(d.positions.size(), 64u);
            std::vector<Point> points;
            for (const auto& p : d.positions)
                points.push_back(pointOf(p));
            vertices += points.size();
            const std::vector<Triangle> t = trianglesOf(d.mode, points);
            drawn.insert(drawn.end(), t.begin(), t.end());
        }
        EXPECT_EQ(drawn, wanted);
        if (c.lengths.size() <= 4) {
            EXPECT_EQ(glDraws().size(), 1u) << vertices << " vertices";
        }
    }
}

// Any GL call other than a vertex or its attributes may change what the kept
// primitives look like: each draws them first, then is made; with nothing
// kept it draws nothing.
TEST_F(Batching, EveryStateCallDrawsTheKeptPrimitivesFirst) {
    for (const DesktopStateCall& state : desktopStateCalls()) {
        SCOPED_TRACE(state.recorded);
        clear();
        desktopPrimitive(GL_TRIANGLES, strip(0, 3), 0);
        ASSERT_TRUE(glDraws().empty()) << "drawn before any state call";
        state.call();
        const std::vector<size_t> draws = indicesOf("glDrawArrays");
        const std::vector<size_t> made = indicesOf(state.recorded);
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_LT(draws[0], made[0]);

        glCalls().clear();
        state.call();
        EXPECT_TRUE(indicesOf("glDrawArrays").empty()) << "drew with nothing kept";
    }
}

// A batch carries the attributes its primitives gave, no more: the others
// are GL's current values, as in immediate mode. Primitives that
// give other attributes are not joined.
TEST_F(Batching, BatchesCarryOnlyTheAttributesGiven) {
    struct Case {
        const char* what;
        unsigned gives;
        int stride;
    } cases[] = {
        {"positions alone (the shadows)", 0, 12},
        {"normals (the tube)", GIVES_NORMAL, 24},
        {"texture coordinates (the floor)", GIVES_TEX_COORD, 20},
        {"colours", GIVES_COLOR, 16},
        {"all three", GIVES_NORMAL | GIVES_TEX_COORD | GIVES_COLOR, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        std::vector<DesktopVertex> v = strip(0, 6);
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].normal[0] = float(i) / 8;
            v[i].texCoord[1] = float(i) / 4;
            v[i].color[2] = i % 2 ? 1.0f : 0.5f;
        }
        desktopPrimitive(GL_TRIANGLES, v, c.gives);
        desktopPrimitive(GL_TRIANGLES, v, c.gives);
        desktopPrimitive(GL_TRIANGLES, v, c.gives ^ GIVES_NORMAL);
        webBatchFlush();
        ASSERT_EQ(glDraws().size(), 2u);
        const GlDraw& d = glDraws()[0];
        EXPECT_EQ(d.stride, c.stride);
        ASSERT_EQ(d.positions.size(), 12u);
        EXPECT_EQ(d.normals.empty(), !(c.gives & GIVES_NORMAL));
        EXPECT_EQ(d.texCoords.empty(), !(c.gives & GIVES_TEX_COORD));
        EXPECT_EQ(d.colors.empty(), !(c.gives & GIVES_COLOR));
        for (size_t i = 0; i < d.positions.size(); ++i) {
            const DesktopVertex& given = v[i % v.size()];
            EXPECT_EQ(pointOf(d.positions[i]),
                      (Point{given.position[0], given.position[1], given.position[2]}));
            if (!d.normals.empty()) {
                EXPECT_EQ(d.normals[i][0], given.normal[0]);
            }
            if (!d.texCoords.empty()) {
                EXPECT_EQ(d.texCoords[i][1], given.texCoord[1]);
            }
            if (!d.colors.empty()) {
                EXPECT_EQ(d.colors[i][2], given.color[2] == 1.0f ? 255.0 : 127.0);
            }
        }
        EXPECT_EQ(glDraws()[1].normals.empty(), (c.gives & GIVES_NORMAL) != 0);
    }
}

} // namespace
