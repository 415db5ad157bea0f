#include "app/startup_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/view.h"
#include "render/material.h"

void setStartupBufferState() {
    glClearColor(0.95f, 0.995f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
}

void setStartupView() {
    // gluPerspective multiplies the current matrix, so this relies on the projection still being
    // the identity a new context starts with.
    glMatrixMode(GL_PROJECTION);
    // 800.0 / 600.0 rounds to the very double 4.0 / 3.0 does.
    gluPerspective(FIELD_OF_VIEW_DEGREES, double(WINDOW_WIDTH) / WINDOW_HEIGHT, NEAR_PLANE,
                   FAR_PLANE);
    // Modelview stays current because the display pass loads its view without choosing a matrix
    // mode.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_CULL_FACE);
}

void setStartupGlState() {
    setStartupBufferState();
    setStartupView();
    setFrontMaterial();
}
