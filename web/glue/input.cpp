// The stand-ins named in input.h, and the calls the page's pointer code makes
// (web/page/pointer.js). Compiled without the renaming header.
#include "web/glue/input.h"

#include <emscripten.h>

#include <algorithm>

#include "app/globals.h"
#include "app/picking.h"
#include "app/view.h"
#include "session/session.h"
#include "sim/constants.h"

// emscripten_internals.js
extern "C" void webTakePointerFromGlut(void);

namespace {

// Which of the program's callbacks are registered: events of the others are
// dropped, as GLUT drops them.
bool buttons = false, motion = false, passiveMotion = false;

// A position on a canvas `size` CSS pixels wide (or tall), as a window pixel,
// truncated toward zero as GLUT truncates. Multiplied first: at the window's
// own size every whole pixel stays exactly itself.
int windowPixel(double at, double size, int windowSize) {
    return static_cast<int>(at * windowSize / size);
}

} // namespace

extern "C" {

// The program's callbacks are registered once its window exists: the page
// takes the pointer from GLUT then. Each event goes to the page's session
// (session.h), which delivers it to the program's callbacks
// (app/mouse_input.h, as a replay does) and records it.
void webMouseFunc(void (*callback)(int, int, int, int)) {
    webTakePointerFromGlut();
    buttons = callback != nullptr;
}

void webMotionFunc(void (*callback)(int, int)) {
    motion = callback != nullptr;
}

void webPassiveMotionFunc(void (*callback)(int, int)) {
    passiveMotion = callback != nullptr;
}

// The page's pointer events, at (x, y) CSS pixels from the canvas's top left
// corner (outside it during a drag that began on it), the canvas being
// width x height CSS pixels. Buttons are GLUT's numbers, which are the
// browser's: 0 left, 1 middle, 2 right.
EMSCRIPTEN_KEEPALIVE void webPress(int button, double x, double y, double width, double height) {
    if (buttons)
        webSessionInput(EventKind::Press, button, windowPixel(x, width, WINDOW_WIDTH),
                        windowPixel(y, height, WINDOW_HEIGHT));
}

EMSCRIPTEN_KEEPALIVE void webRelease(int button, double x, double y, double width, double height) {
    if (buttons)
        webSessionInput(EventKind::Release, button, windowPixel(x, width, WINDOW_WIDTH),
                        windowPixel(y, height, WINDOW_HEIGHT));
}

// A move with a button of the gesture held.
EMSCRIPTEN_KEEPALIVE void webMotion(double x, double y, double width, double height) {
    if (motion)
        webSessionInput(EventKind::Motion, 0, windowPixel(x, width, WINDOW_WIDTH),
                        windowPixel(y, height, WINDOW_HEIGHT));
}

// A move over the canvas with no button held.
EMSCRIPTEN_KEEPALIVE void webPassiveMotion(double x, double y, double width, double height) {
    if (passiveMotion)
        webSessionInput(EventKind::Passive, 0, windowPixel(x, width, WINDOW_WIDTH),
                        windowPixel(y, height, WINDOW_HEIGHT));
}

// The keyboard's rope (web/page/picture_keys.js) presses where a node shows,
// through the calls above: the nodes there are, and where node `node` (in
// range) shows now, as {x, y, width, height, shown}: window pixels and the
// window's size (the arguments webPress takes), and 1, or 0 with x and y as
// they were when it lies behind the eye.
EMSCRIPTEN_KEEPALIVE int webNodeCount() {
    return NODE_COUNT;
}

EMSCRIPTEN_KEEPALIVE const double* webNodeOnScreen(int node) {
    static double place[5] = {VIEW_CENTRE_X, VIEW_CENTRE_Y, WINDOW_WIDTH, WINDOW_HEIGHT, 0.0};
    const bool shown =
        windowPointOf(scene.positions[std::clamp(node, 0, NODE_COUNT - 1)], place[0], place[1]);
    place[4] = shown ? 1.0 : 0.0;
    return place;
}

} // extern "C"
