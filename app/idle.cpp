/*
 * Advances the rope once per GLUT idle call, so the simulation runs as fast as the main loop goes
 * idle. glutPostRedisplay only marks the window; the display callback runs later from the main
 * loop and draws the state after this step.
 */
#include "app/idle.h"

#include <GL/freeglut_std.h>

#include "app/globals.h"
#include "sim/step.h"

#ifdef STRANDIX_CHECK_FINITE
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sim/constants.h"

namespace {

// Test builds stop at the first frame that leaves a node position non-finite.
void checkFinite() {
    for (int i = 0; i < NODE_COUNT; ++i) {
        const Vec3& p = scene.positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            std::fprintf(stderr, "strandix: node %d not finite after frame %d\n", i, frameCount);
            std::abort();
        }
    }
}

} // namespace
#endif

void onIdle() {
    glutPostRedisplay();
    advanceFrame(scene, passSign, frameCount);
#ifdef STRANDIX_CHECK_FINITE
    checkFinite();
#endif
}
