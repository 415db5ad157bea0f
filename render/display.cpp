/*
 * Clears colour and depth, then swaps, so the window shows the clear colour.
 */
#include "render/display.h"

#include <GL/freeglut_std.h>
#include <GL/gl.h>

void onDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}
