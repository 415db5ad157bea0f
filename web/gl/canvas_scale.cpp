// The stand-ins named in canvas_scale.h. Compiled without the desktop
// sources' renaming header: the GL names here are WebGL's, or the layer's
// fixed-function GL's (fixed_function_names.h).
#include "web/gl/canvas_scale.h"

#include <GL/gl.h>
#include <emscripten.h>

#include <cmath>

#include "app/view.h"
#include "web/gl/fixed_function_names.h"

namespace {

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

} // namespace

extern "C" {

void webScaledViewport(int x, int y, int width, int height) {
    const double sx = scaleX();
    const double sy = scaleY();
    glViewport(scaled(x, sx), scaled(y, sy), scaled(width, sx), scaled(height, sy));
}

// Points are squares of window pixels: as many backing-store pixels across
// as the window's pixels are.
void webScaledPointSize(float size) {
    glPointSize(float(size * (scaleX() + scaleY()) / 2));
}

} // extern "C"
