#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "app/display.h"
#include "app/globals.h"
#include "app/idle.h"
#include "app/mouse_input.h"
#include "render/material.h"

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitWindowPosition(100, 50);
    glutInitWindowSize(800, 600);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Strandix");

    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);

    glutSetCursor(GLUT_CURSOR_NONE);
    glClearColor(0.95f, 0.995f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);

    scene.initShape();
    scene.pickedIndex = -1;
    // A missing or broken floor image leaves the floor its plain colour.
    scene.floorTexture.load("tex_tile.png");

    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 4.0 / 3.0, 20.0, 150.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_CULL_FACE);

    camera.updateEye();

    setFrontMaterial();

    glutMainLoop();
    return 0;
}
