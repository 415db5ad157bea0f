#include "app/idle.h"

#include <GL/freeglut_std.h>

#include "app/globals.h"
#include "sim/step.h"

void onIdle() {
    glutPostRedisplay();
    advanceFrame(scene, passSign, frameCount);
}
