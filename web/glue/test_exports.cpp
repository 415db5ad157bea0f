#include "web/glue/test_exports.h"

#include <emscripten.h>

#include <cstdint>

#include "app/globals.h"
#include "app/state_hash.h"

namespace {

int holdFrame = -1;
bool showHeld = false;

} // namespace

bool webHolding() {
    return holdFrame >= 0 && frameCount >= holdFrame;
}

bool webShowHeldFrame() {
    const bool show = showHeld;
    showHeld = false;
    return show;
}

extern "C" {

// Hold once frameCount reaches frame; a negative frame runs on. With show set,
// the held frame is drawn once. Without it nothing runs at the hold, so mouse
// events sent then reach the program before the next display pass, as on the
// desktop between two frames.
EMSCRIPTEN_KEEPALIVE void webHoldAtFrame(int frame, int show) {
    holdFrame = frame;
    showHeld = show != 0;
}

EMSCRIPTEN_KEEPALIVE int webFrameCount() {
    return frameCount;
}

// Where node `node` is, one coordinate (0 x, 1 y, 2 z): the picture tests
// check the drawing against it.
EMSCRIPTEN_KEEPALIVE double webNodePosition(int node, int axis) {
    const Vec3& p = scene.positions[node];
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The camera's angles in radians, 0 theta, 1 phi: the touch tests check an
// orbit against them.
EMSCRIPTEN_KEEPALIVE double webCameraAngle(int which) {
    return which == 0 ? camera.theta : camera.phi;
}

// The page receives it as a BigInt.
EMSCRIPTEN_KEEPALIVE uint64_t webStateHash() {
    return stateHash();
}

} // extern "C"
