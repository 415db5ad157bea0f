#include <GL/freeglut_std.h>

#include "app/display.h"
#include "app/globals.h"
#include "app/idle.h"
#include "app/mouse_input.h"
#include "app/startup_gl.h"
#include "app/view.h"
#include "render/material.h"

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitWindowPosition(100, 50);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Strandix");

    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);

    glutSetCursor(GLUT_CURSOR_NONE);
    setStartupBufferState();

    scene.initShape();
    scene.pickedIndex = -1;
    // A missing or broken floor image leaves the floor its plain colour.
    scene.floorTexture.load("tex_tile.png");

    setStartupView();
    camera.updateEye();
    setFrontMaterial();

    glutMainLoop();
    return 0;
}
