// The stand-ins named in input.h. Compiled without the renaming header: the
// GLUT names here are Emscripten's own.
#include "web/glue/input.h"

#include <GL/freeglut_std.h>
#include <emscripten.h>

#include "app/view.h"
#include "session/session.h"

namespace {

// Each event goes to the page's session (session.h), which delivers it to
// the program's callbacks (mouse_input.h, as a replay does) and records it.

// Emscripten's GLUT has the button's position in Browser.mouseX/Y, in
// backing-store pixels, when it calls the mouse callback.
void mouseNow(int button, int state, int, int) {
    webSessionInput(state == GLUT_DOWN ? EventKind::Press : EventKind::Release, button,
                    webPointerX(), webPointerY());
}

// Emscripten's GLUT has already stored the pointer's new position when it
// calls a motion callback, but hands the callback the one before.
void motionNow(int, int) {
    webSessionInput(EventKind::Motion, 0, webPointerX(), webPointerY());
}

void passiveMotionNow(int, int) {
    webSessionInput(EventKind::Passive, 0, webPointerX(), webPointerY());
}

} // namespace

extern "C" {

void webMouseFunc(void (*callback)(int, int, int, int)) {
    glutMouseFunc(callback ? mouseNow : nullptr);
}

void webMotionFunc(void (*callback)(int, int)) {
    glutMotionFunc(callback ? motionNow : nullptr);
}

void webPassiveMotionFunc(void (*callback)(int, int)) {
    glutPassiveMotionFunc(callback ? passiveMotionNow : nullptr);
}

// The quotient is 1 exactly with an 800 x 600 backing store, so positions
// reach the program as GLUT has them. Truncated to whole pixels, as GLUT's
// own callbacks receive them.
int webPointerX(void) {
    return EM_ASM_INT({ return Browser.mouseX * ($0 / Module.canvas.width); }, WINDOW_WIDTH);
}

int webPointerY(void) {
    return EM_ASM_INT({ return Browser.mouseY * ($0 / Module.canvas.height); }, WINDOW_HEIGHT);
}

} // extern "C"
