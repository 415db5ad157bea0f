#include "render/scene_draw.h"

#include <GL/gl.h>

#include <array>

#include "sim/constants.h"
#include "sim/rope_scene.h"
#include "trig/trig.h"

namespace {

constexpr double PI = 3.141592653589793;

// The drawn floor sits one tube radius below the simulated one, so a node
// resting on the simulated floor shows its tube touching the drawn floor.
constexpr double DRAWN_FLOOR_Y = FLOOR_Y - NODE_RADIUS;
// Shadows lie just below the floor: the floor writes no depth and is drawn
// first, so they show through it, and they do not fight with it for depth.
constexpr double SHADOW_Y = FLOOR_Y - NODE_RADIUS - 0.1;
constexpr double FLOOR_HALF_SIZE = 40.0;
constexpr double FLOOR_REPEATS = 4.0;

// Sides of the rings the shadows and the tube are drawn from.
constexpr int SHADOW_SIDES = 6;
constexpr int TUBE_SIDES = 10;

// One position around a ring: its cosine and sine, times the tube radius.
struct RingDirection {
    double alongBinormal;
    double alongNormal;
};

// The positions around a ring of SIDES sides, the last repeating the first so
// that a strip closes. They depend on the position alone, so they are worked
// out once instead of for every node of every pass.
template <int SIDES> std::array<RingDirection, SIDES + 1> ringDirections() {
    std::array<RingDirection, SIDES + 1> ring{};
    for (int i = 0; i <= SIDES; ++i) {
        const double theta = i * PI * (2.0 / SIDES);
        ring[i] = {NODE_RADIUS * roundedCos(theta), NODE_RADIUS * roundedSin(theta)};
    }
    return ring;
}

const std::array<RingDirection, SHADOW_SIDES + 1> SHADOW_RING = ringDirections<SHADOW_SIDES>();
const std::array<RingDirection, TUBE_SIDES + 1> TUBE_RING = ringDirections<TUBE_SIDES>();

// Point on the tube's ring around node k in direction d, relative to the node.
// Each ring depends on its own node only, so neighbouring segments share it
// exactly and neither the tube nor its shadow shows a seam.
Vec3 ringOffset(const RopeScene& s, int k, const RingDirection& d) {
    return d.alongBinormal * s.binormals[k] + d.alongNormal * s.normals[k];
}

void vertex(const Vec3& v) {
    glVertex3f(static_cast<GLfloat>(v.x), static_cast<GLfloat>(v.y), static_cast<GLfloat>(v.z));
}

void normal(const Vec3& v) {
    glNormal3f(static_cast<GLfloat>(v.x), static_cast<GLfloat>(v.y), static_cast<GLfloat>(v.z));
}

void drawFloor(const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glEnable(GL_TEXTURE_2D);
    // Written without depth, so the shadows below it still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor3f(0.95f, 1.0f, 0.9f);

    const GLfloat y = static_cast<GLfloat>(DRAWN_FLOOR_Y);
    const GLfloat e = static_cast<GLfloat>(FLOOR_HALF_SIZE);
    const GLfloat r = static_cast<GLfloat>(FLOOR_REPEATS);
    // Counter-clockwise seen from above: culled when the camera is below.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(e, y, -e);
    glTexCoord2f(r, 0.0f);
    glVertex3f(-e, y, -e);
    glTexCoord2f(r, r);
    glVertex3f(-e, y, e);
    glTexCoord2f(0.0f, r);
    glVertex3f(e, y, e);
    glEnd();

    glDisable(GL_TEXTURE_2D);
}

// Each ring point projected from the light onto the shadow plane. Culling keeps
// the projections of the tube quads that face the light (seen from above).
void drawShadows(const RopeScene& s, const Vec3& light) {
    glEnable(GL_DEPTH_TEST);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);

    const double h = light.y - SHADOW_Y;
    for (int a = 1; a < NODE_COUNT - 2; ++a) {
        glBegin(GL_QUAD_STRIP);
        for (const RingDirection& d : SHADOW_RING) {
            Vec3 q0 = s.positions[a] + ringOffset(s, a, d);
            Vec3 q1 = s.positions[a + 1] + ringOffset(s, a + 1, d);
            Vec3 v0 = q0 - light;
            Vec3 v1 = q1 - light;
            // A ring point at or above the light's height casts no shadow on
            // the floor (at the height itself the line never meets it); the
            // strip goes on with the next position.
            if (v0.y >= 0.0 || v1.y >= 0.0)
                continue;
            double t1 = -h / v1.y;
            double t0 = -h / v0.y;
            glVertex3f(static_cast<GLfloat>(light.x + t1 * v1.x), static_cast<GLfloat>(SHADOW_Y),
                       static_cast<GLfloat>(light.z + t1 * v1.z));
            glVertex3f(static_cast<GLfloat>(light.x + t0 * v0.x), static_cast<GLfloat>(SHADOW_Y),
                       static_cast<GLfloat>(light.z + t0 * v0.z));
        }
        glEnd();
    }
}

// The next node's ring point first: with binormal = normal x tangent every
// quad is then counter-clockwise seen from outside, and the inside is culled.
void drawTube(const RopeScene& s) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);

    for (int a = 1; a < NODE_COUNT - 2; ++a) {
        glBegin(GL_QUAD_STRIP);
        for (const RingDirection& d : TUBE_RING) {
            Vec3 d1 = ringOffset(s, a + 1, d);
            Vec3 d0 = ringOffset(s, a, d);
            // The offsets themselves, 0.58 long: lighting sees them unnormalised.
            normal(d1);
            vertex(s.positions[a + 1] + d1);
            normal(d0);
            vertex(s.positions[a] + d0);
        }
        glEnd();
    }
}

void drawEndMarkers(const RopeScene& s) {
    const int last = NODE_COUNT - 1;
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    glDisable(GL_LIGHTING);
    glPointSize(5.0f);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    vertex(s.positions[0]);
    vertex(s.positions[last]);
    glEnd();

    // The end segments are not part of the tube; thin lines stand for them.
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINES);
    vertex(s.positions[0]);
    vertex(s.positions[1]);
    vertex(s.positions[last]);
    vertex(s.positions[last - 1]);
    glEnd();
}

void drawHighlight(const RopeScene& s) {
    if (s.pickedIndex < 0)
        return;
    // Shown through everything drawn before it.
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.0f, 0.0f, 1.0f, 0.5f);
    glPointSize(10.0f);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    vertex(s.positions[s.pickedIndex]);
    glEnd();
}

} // namespace

void drawRopeScene(const RopeScene& scene, const Vec3& lightPosition) {
    drawFloor(scene.floorTexture);
    drawShadows(scene, lightPosition);
    drawTube(scene);
    drawEndMarkers(scene);
    drawHighlight(scene);
}
