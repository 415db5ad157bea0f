#pragma once

#include <GL/gl.h>

// The display pass ends in a buffer swap, which needs a GLUT window. Programs
// that draw into a headless context define glutSwapBuffers themselves, in
// place of freeglut's, as waiting for the drawing to finish.
#define STRANDIX_SWAP_IS_FINISH                                                                    \
    extern "C" void glutSwapBuffers(void) {                                                        \
        glFinish();                                                                                \
    }
