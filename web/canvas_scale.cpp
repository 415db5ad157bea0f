// The stand-ins named in canvas_scale.h. Compiled without the renaming
// header: the GL and GLUT names here are the emulation's own.
#include "web/canvas_scale.h"

#include <GL/freeglut_std.h>
#include <emscripten.h>

#include <cmath>

#include "app/view.h"
#include "web/batching.h"

namespace {

void (*programMouse)(int, int, int, int) = nullptr;

// Backing-store pixels per window pixel, across and down.
double scaleX() {
    return EM_ASM_DOUBLE({ return Module.canvas.width; }) / WINDOW_WIDTH;
}

double scaleY() {
    return EM_ASM_DOUBLE({ return Module.canvas.height; }) / WINDOW_HEIGHT;
}

int scaled(int v, double scale) {
    return int(std::lround(v * scale));
}

// Emscripten's GLUT has the button's position in Browser.mouseX/Y, in
// backing-store pixels, when it calls the mouse callback.
void mouseNow(int button, int state, int, int) {
    programMouse(button, state, webPointerX(), webPointerY());
}

} // namespace

extern "C" {

void webScaledViewport(int x, int y, int width, int height) {
    const double sx = scaleX();
    const double sy = scaleY();
    webFlushing_glViewport(scaled(x, sx), scaled(y, sy), scaled(width, sx), scaled(height, sy));
}

// Points are squares of window pixels: as many backing-store pixels across
// as the window's pixels are.
void webScaledPointSize(float size) {
    webFlushing_glPointSize(float(size * (scaleX() + scaleY()) / 2));
}

void webMouseFunc(void (*callback)(int, int, int, int)) {
    programMouse = callback;
    glutMouseFunc(callback ? mouseNow : nullptr);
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
