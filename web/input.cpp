// The stand-ins named in input.h. Compiled without the renaming header: the
// GLUT names here are Emscripten's own.
#include "web/input.h"

#include <GL/freeglut_std.h>
#include <emscripten.h>

#include "app/view.h"

namespace {

void (*programMouse)(int, int, int, int) = nullptr;
void (*programMotion)(int, int) = nullptr;
void (*programPassiveMotion)(int, int) = nullptr;

// Emscripten's GLUT has the button's position in Browser.mouseX/Y, in
// backing-store pixels, when it calls the mouse callback.
void mouseNow(int button, int state, int, int) {
    programMouse(button, state, webPointerX(), webPointerY());
}

// Emscripten's GLUT has already stored the pointer's new position when it
// calls a motion callback, but hands the callback the one before.
void motionNow(int, int) {
    programMotion(webPointerX(), webPointerY());
}

void passiveMotionNow(int, int) {
    programPassiveMotion(webPointerX(), webPointerY());
}

} // namespace

extern "C" {

void webMouseFunc(void (*callback)(int, int, int, int)) {
    programMouse = callback;
    glutMouseFunc(callback ? mouseNow : nullptr);
}

void webMotionFunc(void (*callback)(int, int)) {
    programMotion = callback;
    glutMotionFunc(callback ? motionNow : nullptr);
}

void webPassiveMotionFunc(void (*callback)(int, int)) {
    programPassiveMotion = callback;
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
