// The page's fixed-function GL (web/gl/), natively: the program's own drawing
// code (app/display.cpp, render/) runs through the layer's batching and
// fixed-function GL onto a stand-in WebGL (fake_webgl.h), and every vertex
// the layer draws, evaluated by the vertex shader's twin (vertex_stage.h) with
// the uniforms and attributes WebGL was handed, must be where and the colour
// GL 1.1 computes in double for the same calls (reference_gl.h, the same
// drawing code compiled a second time).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/display.h"
#include "app/globals.h"
#include "app/start_state.h"
#include "app/startup_gl.h"
#include "app/view.h"
#include "fake_webgl.h"
#include "reference_gl.h"
#include "sim/step.h"
#include "stack_calls.h"
#include "view_projection.h"
#include "web/gl/batching.h"
#include "web/gl/flushing_calls.h"
#include "web/gl/vertex_stage.h"

void referenceOnDisplay();
void referenceSetStartupGlState();
void referenceDrawThroughBothStacks();

namespace {

using shader_math::Light;
using shader_math::mat3;
using shader_math::mat4;
using shader_math::vec3;
using shader_math::vec4;

// GL 1.1 in double against the shader's arithmetic in double on the
// single-precision values WebGL is handed: what remains is their rounding.
constexpr double CLIP_TOLERANCE = 1e-5; // times (1 + |w|)
constexpr double LIT_TOLERANCE = 1e-5;  // of a colour channel, 0 to 1
// Colours given per vertex are kept as bytes in the batches.
constexpr double COLOUR_TOLERANCE = 1.0 / 255 + 1e-6;

unsigned primitiveClass(unsigned mode) {
    return mode == GL_POINTS ? GL_POINTS : mode == GL_LINES ? GL_LINES : GL_TRIANGLES;
}

// Which reference vertices a drawn vertex can be: the same primitive class,
// object position and (lit) normal, to the bit.
using Key = std::tuple<unsigned, std::array<float, 3>, std::array<float, 3>>;

Key keyOf(unsigned primitive, const float* object, const float* normal, bool lit) {
    const std::array<float, 3> n =
        lit ? std::array<float, 3>{normal[0], normal[1], normal[2]} : std::array<float, 3>{0, 0, 0};
    return {primitive, {object[0], object[1], object[2]}, n};
}

const std::vector<float>& uniform(const FakeDraw& d, const std::string& name) {
    static const std::vector<float> none;
    const auto it = d.uniforms.find(name);
    return it == d.uniforms.end() ? none : it->second;
}

vec3 v3(const std::vector<float>& v) {
    return v.size() >= 3 ? vec3(v[0], v[1], v[2]) : vec3(NAN, NAN, NAN);
}

double s1(const std::vector<float>& v) {
    return v.empty() ? NAN : v[0];
}

template <typename M, int N> M matrix(const std::vector<float>& v) {
    M m{};
    for (int i = 0; i < N; ++i)
        m.m[i] = int(v.size()) == N ? v[size_t(i)] : NAN;
    return m;
}

Light lightOf(const FakeDraw& d) {
    Light l{};
    l.sceneColour = v3(uniform(d, "u_light.sceneColour"));
    l.ambient = v3(uniform(d, "u_light.ambient"));
    l.diffuse = v3(uniform(d, "u_light.diffuse"));
    l.specular = v3(uniform(d, "u_light.specular"));
    l.position = v3(uniform(d, "u_light.position"));
    l.w = s1(uniform(d, "u_light.w"));
    l.attenuation = v3(uniform(d, "u_light.attenuation"));
    l.shininess = s1(uniform(d, "u_light.shininess"));
    l.alpha = s1(uniform(d, "u_light.alpha"));
    l.normalizing = s1(uniform(d, "u_light.normalizing"));
    return l;
}

// One vertex as the layer draws it: the twin's clip position and colour.
struct Drawn {
    Key key;
    std::array<double, 4> clip, colour;
    bool lit;
    double pointSize;
    bool roundPoint;
};

// A smooth line's end as the layer draws it: in window pixels and depth.
struct LineEnd {
    double x, y, z;
    std::array<double, 4> colour;
};

bool smoothLines(const FakeDraw& d) {
    const std::vector<float>& flags = uniform(d, "u_flags");
    return flags.size() == 4 && flags[3] > 2.5f;
}

std::array<double, 2> window(const FakeVertex& v) {
    return {(v.position[0] + 1.0) / 2 * WINDOW_WIDTH, (v.position[1] + 1.0) / 2 * WINDOW_HEIGHT};
}

// The ends of the segments whose quads a smooth-line draw holds: corners
// (start right, end left, start left), (start right, end right, end left),
// across -1 and +1, along -0.5 and the length + 0.5 (fixed_function.cpp).
std::vector<LineEnd> lineEnds(const FakeDraw& d, int& malformed) {
    std::vector<LineEnd> out;
    for (size_t i = 0; i + 5 < d.vertices.size(); i += 6) {
        const FakeVertex &s0 = d.vertices[i], &e1 = d.vertices[i + 1], &s1 = d.vertices[i + 2],
                         &e0 = d.vertices[i + 4];
        const auto a0 = window(s0), a1 = window(s1), b0 = window(e0), b1 = window(e1);
        const double ax = (a0[0] + a1[0]) / 2, ay = (a0[1] + a1[1]) / 2;
        const double bx = (b0[0] + b1[0]) / 2, by = (b0[1] + b1[1]) / 2;
        const double l = std::hypot(bx - ax, by - ay);
        const double ux = (bx - ax) / l, uy = (by - ay) / l;
        const double length = l - 1;
        // Two pixels wide, across and along as the shader reads them.
        if (std::fabs(std::hypot(a1[0] - a0[0], a1[1] - a0[1]) - 2) > 1e-3 || s0.normal[0] != -1 ||
            s1.normal[0] != 1 || s0.normal[1] != -0.5f ||
            std::fabs(e0.normal[1] - (length + 0.5)) > 1e-3 ||
            std::fabs(s0.normal[2] - length) > 1e-3)
            ++malformed;
        auto colour = [](const FakeVertex& v) {
            return std::array<double, 4>{v.color[0], v.color[1], v.color[2], v.color[3]};
        };
        out.push_back({ax + 0.5 * ux, ay + 0.5 * uy, s0.position[2], colour(s0)});
        out.push_back({bx - 0.5 * ux, by - 0.5 * uy, e0.position[2], colour(e0)});
    }
    return out;
}

// Each smooth line's ends where GL 1.1 puts them, in its colours; every end
// of GL 1.1's lines drawn.
void expectSameLines(const std::vector<FakeDraw>& draws,
                     const std::vector<ReferenceVertex>& reference, const std::string& what) {
    std::vector<const ReferenceVertex*> ends;
    for (const ReferenceVertex& r : reference)
        if (r.primitive == GL_LINES)
            ends.push_back(&r);
    std::vector<bool> seen(ends.size(), false);
    int malformed = 0, wrong = 0;
    for (const FakeDraw& d : draws) {
        if (!smoothLines(d))
            continue;
        for (const LineEnd& e : lineEnds(d, malformed)) {
            bool found = false;
            for (size_t i = 0; i < ends.size(); ++i) {
                const ReferenceVertex& r = *ends[i];
                const double x = (r.clip[0] / r.clip[3] + 1) / 2 * WINDOW_WIDTH;
                const double y = (r.clip[1] / r.clip[3] + 1) / 2 * WINDOW_HEIGHT;
                bool same = std::fabs(x - e.x) < 1e-3 && std::fabs(y - e.y) < 1e-3 &&
                            std::fabs(r.clip[2] / r.clip[3] - e.z) < 1e-5;
                for (int c = 0; c < 4; ++c)
                    same = same && std::fabs(r.colour[c] - e.colour[c]) <= COLOUR_TOLERANCE;
                if (same)
                    seen[i] = found = true;
            }
            if (!found && ++wrong <= 3)
                ADD_FAILURE() << what << ": a line drawn to (" << e.x << ", " << e.y << ", " << e.z
                              << "), an end GL 1.1 does not draw";
        }
    }
    EXPECT_EQ(malformed, 0) << what
                            << ": line quads not two pixels wide or not as the shader reads";
    EXPECT_EQ(wrong, 0) << what;
    size_t missing = 0;
    for (bool s : seen)
        missing += !s;
    EXPECT_EQ(missing, 0u) << what << ": ends of GL 1.1's lines the layer never drew, of "
                           << ends.size();
}

std::vector<Drawn> drawnVertices(const std::vector<FakeDraw>& draws) {
    std::vector<Drawn> out;
    for (const FakeDraw& d : draws) {
        if (smoothLines(d))
            continue;
        const mat4 modelView = matrix<mat4, 16>(uniform(d, "u_modelView"));
        const mat4 projection = matrix<mat4, 16>(uniform(d, "u_projection"));
        const std::vector<float>& flags = uniform(d, "u_flags");
        const bool lit = flags.size() == 4 && flags[0] > 0.5f;
        for (const FakeVertex& v : d.vertices) {
            const vec4 p(v.position[0], v.position[1], v.position[2], v.position[3]);
            const vec4 eye = modelView * p;
            vec4 clip = shader_math::clipPositionOf(projection, eye);
            if (flags.size() == 4 && flags[3] > 0.5f)
                clip = shader_math::pointClipped(clip);
            Drawn out1{};
            out1.key = keyOf(primitiveClass(d.mode), v.position.data(), v.normal.data(), lit);
            out1.clip = {clip.x, clip.y, clip.z, clip.w};
            if (lit) {
                const vec4 c = shader_math::litColourOf(
                    lightOf(d), matrix<mat3, 9>(uniform(d, "u_normalMatrix")), eye,
                    vec3(v.normal[0], v.normal[1], v.normal[2]));
                out1.colour = {c.x, c.y, c.z, c.w};
            } else {
                out1.colour = {v.color[0], v.color[1], v.color[2], v.color[3]};
            }
            out1.lit = lit;
            out1.pointSize = flags.size() == 4 ? flags[1] : NAN;
            out1.roundPoint = flags.size() == 4 && flags[3] > 1.5f;
            out.push_back(out1);
        }
    }
    return out;
}

std::string describe(const std::array<double, 4>& v) {
    std::ostringstream s;
    s << "(" << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3] << ")";
    return s.str();
}

// How far a drawn vertex is from a reference vertex, in units of the
// tolerances: at most 1 is the same.
bool outside(const std::array<double, 4>& clip) {
    for (int i = 0; i < 3; ++i)
        if (clip[i] < -clip[3] || clip[i] > clip[3])
            return true;
    return false;
}

double mismatch(const Drawn& d, const ReferenceVertex& r) {
    // GL draws no point whose vertex is outside the clip volume.
    if (r.primitive == GL_POINTS && outside(r.clip))
        return outside(d.clip) ? 0 : 1e9;
    double worst = 0;
    for (int i = 0; i < 4; ++i)
        worst = std::max(worst, std::fabs(d.clip[i] - r.clip[i]) /
                                    (CLIP_TOLERANCE * (1 + std::fabs(r.clip[3]))));
    const double colourTolerance = r.lit ? LIT_TOLERANCE : COLOUR_TOLERANCE;
    for (int i = 0; i < 4; ++i)
        worst = std::max(worst, std::fabs(d.colour[i] - r.colour[i]) / colourTolerance);
    if (d.lit != r.lit)
        worst = std::max(worst, 1e9);
    if (std::get<0>(d.key) == GL_POINTS &&
        (d.pointSize != r.pointSize || d.roundPoint != r.smoothPoint))
        worst = std::max(worst, 1e9);
    return std::isnan(worst) ? 1e9 : worst;
}

// Every vertex the layer drew is one GL 1.1 draws, at the same place in the
// same colour; every vertex GL 1.1 draws is drawn.
void expectSameVertices(const std::vector<FakeDraw>& draws,
                        const std::vector<ReferenceVertex>& reference, const std::string& what) {
    expectSameLines(draws, reference, what);
    std::multimap<Key, size_t> byKey;
    for (size_t i = 0; i < reference.size(); ++i) {
        const ReferenceVertex& r = reference[i];
        if (r.primitive == GL_LINES)
            continue;
        byKey.emplace(keyOf(r.primitive, r.object.data(), r.normal.data(), r.lit), i);
    }
    std::vector<bool> seen(reference.size(), false);
    const std::vector<Drawn> drawn = drawnVertices(draws);
    int wrong = 0;
    for (const Drawn& d : drawn) {
        const auto range = byKey.equal_range(d.key);
        double best = 1e18;
        size_t bestAt = reference.size();
        for (auto it = range.first; it != range.second; ++it) {
            const double m = mismatch(d, reference[it->second]);
            if (m <= 1)
                seen[it->second] = true;
            if (m < best) {
                best = m;
                bestAt = it->second;
            }
        }
        if (best <= 1)
            continue;
        if (++wrong <= 3) {
            const auto& o = std::get<1>(d.key);
            std::ostringstream s;
            s << what << ": the vertex at (" << o[0] << ", " << o[1] << ", " << o[2] << ")";
            if (bestAt == reference.size())
                s << " is drawn by the layer and not by GL 1.1";
            else
                s << " is drawn at " << describe(d.clip) << " in " << describe(d.colour)
                  << ", GL 1.1 draws it at " << describe(reference[bestAt].clip) << " in "
                  << describe(reference[bestAt].colour);
            ADD_FAILURE() << s.str();
        }
    }
    EXPECT_EQ(wrong, 0) << what << ": vertices the layer draws otherwise, of " << drawn.size();
    size_t missing = 0;
    for (size_t i = 0; i < seen.size(); ++i)
        missing += !seen[i] && reference[i].primitive != GL_LINES;
    EXPECT_EQ(missing, 0u) << what << ": GL 1.1's vertices the layer never drew, of "
                           << reference.size();
    EXPECT_GT(reference.size(), 0u) << what;
}

class PageGl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        resetToStartState();
        setStartupGlState();
        referenceSetStartupGlState();
        takeFakeDraws();
        takeReferenceVertices();
    }

    // The state after `frames` frames, seen from (theta, phi), the mouse on
    // node `hovered` (-1: off the rope; a neighbour may be the one picked),
    // drawn both ways.
    void drawBoth(int frames, double theta, double phi, int hovered) {
        resetToStartState();
        while (frameCount < frames)
            advanceFrame(scene, passSign, frameCount);
        camera.theta = theta;
        camera.phi = phi;
        camera.updateEye();
        mouseX = 5;
        mouseY = 5;
        if (hovered >= 0) {
            const ViewPixel p = viewPixel(theta, phi, scene.positions[hovered]);
            mouseX = int(std::lround(p.x));
            mouseY = int(std::lround(p.y));
        }
        onDisplay();
        draws = takeFakeDraws();
        referenceOnDisplay();
        reference = takeReferenceVertices();
    }

    std::vector<FakeDraw> draws;
    std::vector<ReferenceVertex> reference;
};

// The program's frames: floor, shadows, tube, end points and lines, the
// highlight, the cursor; from the start view, from the side, from below.
TEST_F(PageGl, TheProgramsFramesAreGl11sVertexForVertex) {
    struct Case {
        const char* what;
        int frames;
        double theta, phi;
        int hovered;
    };
    const Case cases[] = {
        {"the first view", 0, 0.0, 1.2, -1},
        {"after 300 frames, a node hovered", 300, 0.0, 1.2, 64},
        {"from the side, orbited", 120, 2.1, 1.55, 30},
        {"from below the floor", 60, -0.7, 2.6, -1},
    };
    for (const Case& c : cases) {
        drawBoth(c.frames, c.theta, c.phi, c.hovered);
        expectSameVertices(draws, reference, c.what);
        if (c.hovered >= 0) {
            EXPECT_GE(scene.pickedIndex, 0) << c.what << ": no highlight drawn";
        }
    }
}

// The projection stack pushed and popped around a draw leaves the modelview
// alone, and the next draw has the projection back.
TEST_F(PageGl, PushingAndPoppingTheProjectionKeepsTheModelview) {
    drawBoth(0, 0.0, 1.2, -1);
    drawThroughBothStacks();
    webFlushing_glutSwapBuffers();
    referenceDrawThroughBothStacks();
    const std::vector<ReferenceVertex> reference = takeReferenceVertices();
    // Both points in view, so that their places and colours are compared.
    ASSERT_EQ(reference.size(), 2u);
    for (const ReferenceVertex& r : reference)
        ASSERT_FALSE(outside(r.clip));
    expectSameVertices(takeFakeDraws(), reference, "both stacks");
}

// The triangles a quad strip is drawn with, and their facing, are those of
// the desktop's GL: quad q, corners 2q 2q+1 2q+3 2q+2 in GL's order, split
// along 2q to 2q+3 (the other diagonal shades the tube's quads otherwise).
// Two strips in one batch: the quads joining them draw nothing.
TEST(PageGlQuadStrip, SplitsEachQuadAsTheDesktopDoes) {
    using Point = std::array<float, 3>;
    using Triangle = std::array<Point, 3>;
    // Turned to start at its least corner: same corners, same facing.
    auto facing = [](Point a, Point b, Point c) {
        Triangle t{a, b, c};
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    };
    std::vector<Triangle> wanted;
    takeFakeDraws();
    for (int s = 0; s < 2; ++s) {
        std::vector<Point> v;
        for (int i = 0; i < 6; ++i)
            v.push_back({float(s), float(i / 2), float(i % 2) + 0.5f * float(i * i)});
        webBegin(GL_QUAD_STRIP);
        for (const Point& p : v)
            webVertex3f(p[0], p[1], p[2]);
        webEnd();
        for (size_t q = 0; q + 3 < v.size(); q += 2) {
            wanted.push_back(facing(v[q], v[q + 1], v[q + 3]));
            wanted.push_back(facing(v[q], v[q + 3], v[q + 2]));
        }
    }
    // The frame's end sends the frame's draws.
    webFlushing_glutSwapBuffers();
    std::vector<Triangle> drawn;
    for (const FakeDraw& d : takeFakeDraws()) {
        ASSERT_EQ(d.mode, unsigned(GL_TRIANGLES));
        for (size_t i = 0; i + 2 < d.vertices.size(); i += 3) {
            Point c[3];
            for (int k = 0; k < 3; ++k)
                std::copy_n(d.vertices[i + size_t(k)].position.begin(), 3, c[k].begin());
            if (c[0] != c[1] && c[1] != c[2] && c[0] != c[2])
                drawn.push_back(facing(c[0], c[1], c[2]));
        }
    }
    EXPECT_EQ(drawn, wanted);
}

} // namespace
