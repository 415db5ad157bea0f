#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/material.h"

// The GL state the program sets once at start-up and never changes, for
// drawing in a context made without it (tests, benchmarks).
inline void setStartupGlState() {
    glClearColor(0.95f, 0.995f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 20.0, 150.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_CULL_FACE);
    setFrontMaterial();
}

// The display pass ends in a buffer swap, which needs a GLUT window. Programs
// that draw into a headless context define glutSwapBuffers themselves, in
// place of freeglut's, as waiting for the drawing to finish.
#define STRANDIX_SWAP_IS_FINISH                                                                    \
    extern "C" void glutSwapBuffers(void) {                                                        \
        glFinish();                                                                                \
    }
