// The frame loop named in frame_loop.h. Compiled without the renaming header:
// the GLUT names here are Emscripten's own.
#include "web/glue/frame_loop.h"

#include <GL/freeglut_std.h>
#include <emscripten.h>

#include "replay/frame_order.h"
#include "replay/replay.h"
#include "session/session.h"
#include "sim/constants.h"
#include "web/gl/fixed_function.h"
#include "web/glue/test_exports.h"

// emscripten_internals.js
extern "C" void webCheckInternals(void);

namespace {

void (*programDisplay)() = nullptr;
void (*programIdle)() = nullptr;

// One animation frame: the display pass, then one simulation frame, which
// asks for the next display. The desktop main loop alternates them the same
// way, with input handled before each display pass. A hold stops them, and
// so does the page's session (paused, or replaying a link without drawing).
void frame() {
    // The first frames wait for the browser to build the shaders, which it
    // does beside the page rather than in it (fixed_function.h).
    if (!webFfProgramsBuilt()) {
        glutPostRedisplay();
        return;
    }
    if (webHolding()) {
        if (webShowHeldFrame())
            programDisplay();
        glutPostRedisplay();
        return;
    }
    if (!webSessionWantsFrame(programDisplay)) {
        glutPostRedisplay();
        return;
    }
    double start = 0, drawn = 0;
    runFrameInOrder(
        webSessionBeforeFrame,
        [&] {
            start = emscripten_get_now();
            programDisplay(); // the pick step, then the drawing
            drawn = emscripten_get_now();
        },
        [&] {
            programIdle();
            webSessionTimed(drawn - start, emscripten_get_now() - drawn);
        });
    webSessionAfterFrame();
}

} // namespace

extern "C" {

// Runs `frames` frames at once, each with the display pass's pick step in
// place of the display pass: the same rope as drawn frames (a link's replay
// relies on it), without their drawing. The browser tests start from a
// settled rope so (?from=N).
EMSCRIPTEN_KEEPALIVE void webRunFramesUndrawn(int frames) {
    for (int k = 0; k < frames; ++k) {
        runFrameInOrder(webSessionBeforeFrame, replayDisplayLogic, programIdle);
        webSessionAfterFrame();
    }
}

// Draws the frame shown now, for a picture of the canvas read in the same
// task (the drawing buffer is not kept past it).
EMSCRIPTEN_KEEPALIVE void webDrawShown() {
    sessionDrawShown(programDisplay);
}

void webInitWindowSize(int, int) {}

void webDisplayFunc(void (*callback)(void)) {
    // The GL context exists now: so does everything the browser layer reads.
    webCheckInternals();
    webFfStartBuilding();
    webFfStartBuildingRope(NODE_COUNT);
    programDisplay = callback;
    glutDisplayFunc(frame);
}

// Emscripten's GLUT would run the idle callback on a timer, several times per
// display pass; here it runs once per animation frame instead.
void webIdleFunc(void (*callback)(void)) {
    programIdle = callback;
}

} // extern "C"
