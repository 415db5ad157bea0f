// The page's scene drawing, compiled in place of render/scene_draw.cpp: the
// desktop's own, except that where the context is WebGL 2 the tube and the
// shadows are built by the GPU from the nodes (web/gl/rope_stage.h) instead
// of sent as quad strips, vertex by vertex. The desktop's file is compiled
// here as it is, so that its rings, radius and shadow plane are the ones the
// GPU is handed, and its floor, markers and highlight draw as they do there.
#define drawRopeScene drawRopeSceneAsTheDesktop
#include "render/scene_draw.cpp"
#undef drawRopeScene

#include "web/gl/batching.h"
#include "web/gl/fixed_function.h"
#include "web/gl/rope_stage.h"

namespace {

// The segments the desktop's strips are drawn for, node a to node a + 1.
constexpr int FIRST_SEGMENT = 1;
constexpr int SEGMENTS = NODE_COUNT - 3;

// The nodes as the shader reads them: position, normal, binormal.
void sendNodes(const RopeScene& s) {
    static GLfloat values[NODE_COUNT * 9];
    for (int k = 0; k < NODE_COUNT; ++k) {
        const Vec3* v[3] = {&s.positions[k], &s.normals[k], &s.binormals[k]};
        for (int i = 0; i < 3; ++i) {
            values[9 * k + 3 * i] = static_cast<GLfloat>(v[i]->x);
            values[9 * k + 3 * i + 1] = static_cast<GLfloat>(v[i]->y);
            values[9 * k + 3 * i + 2] = static_cast<GLfloat>(v[i]->z);
        }
    }
    webFfRopeNodes(values, NODE_COUNT);
}

// The state drawShadows and drawTube set, then their strips.
void drawShadowsOnGpu(const Vec3& light) {
    glEnable(GL_DEPTH_TEST);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    webBatchFlush();
    static float ring[3 * ROPE_RING_CAPACITY];
    static const int positions = ropeRingOf(SHADOW_RING, ring);
    const GLfloat at[3] = {static_cast<GLfloat>(light.x), static_cast<GLfloat>(light.y),
                           static_cast<GLfloat>(light.z)};
    webFfDrawRopeShadows(ring, positions, FIRST_SEGMENT, SEGMENTS, at,
                         static_cast<GLfloat>(SHADOW_Y));
}

void drawTubeOnGpu() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    webBatchFlush();
    static float ring[3 * ROPE_RING_CAPACITY];
    static const int positions = ropeRingOf(TUBE_RING, ring);
    webFfDrawRopeTube(ring, positions, FIRST_SEGMENT, SEGMENTS);
}

} // namespace

void drawRopeScene(const RopeScene& scene, const Vec3& lightPosition) {
    if (!webFfBuildsRope()) {
        drawRopeSceneAsTheDesktop(scene, lightPosition);
        return;
    }
    drawFloor(scene.floorTexture);
    sendNodes(scene);
    drawShadowsOnGpu(lightPosition);
    drawTubeOnGpu();
    drawEndMarkers(scene);
    drawHighlight(scene);
}
