#include "app/mouse_input.h"

#include <GL/freeglut_std.h>

#include "app/globals.h"

namespace {

void orbitStep(int x, int y) {
    int dx = x - lastDragX;
    int dy = y - lastDragY;
    camera.theta = camera.theta - ORBIT_RADIANS_PER_PIXEL * dx;
    camera.phi = camera.phi - ORBIT_RADIANS_PER_PIXEL * dy;
    camera.updateEye();
}

} // namespace

void onMouse(int button, int state, int x, int y) {
    bool press = state == GLUT_DOWN;
    if (button == GLUT_LEFT_BUTTON) {
        scene.dragging = press ? scene.pickedIndex >= 0 : false;
    } else if (button == GLUT_RIGHT_BUTTON) {
        if (press) {
            orbiting = 1;
            lastDragX = x;
            lastDragY = y;
        } else if (orbiting) {
            // A release whose press happened outside the window has no start
            // point to orbit from; ignoring it avoids a swing of radians.
            orbitStep(x, y);
            orbiting = 0;
            lastDragX = NO_ORBIT_START;
        }
    }
}

void onMotion(int x, int y) {
    if (orbiting) {
        orbitStep(x, y);
        lastDragX = x;
        lastDragY = y;
    }
    mouseX = x;
    mouseY = y;
}

void onPassiveMotion(int x, int y) {
    mouseX = x;
    mouseY = y;
}
