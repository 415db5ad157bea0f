#include <GL/freeglut_std.h>

#include "app/display.h"
#include "app/globals.h"
#include "app/idle.h"
#include "app/mouse_input.h"
#include "app/start_state.h"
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

    // The rope, the pick state and the camera's first eye: no GL call.
    resetToStartState();
    // A missing or broken floor image leaves the floor its plain colour.
    scene.floorTexture.load("tex_tile.png");

    setStartupView();
    setFrontMaterial();

    glutMainLoop();
    return 0;
}
