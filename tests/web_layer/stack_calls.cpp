/*
 * Draws a point under identity matrices, restores both stacks, then draws a lit point; returns in
 * modelview mode with lighting off.
 */
#include "stack_calls.h"

#include <GL/gl.h>

void drawThroughBothStacks() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0.2f, 0.4f, 0.6f, 1.0f);
    glBegin(GL_POINTS);
    glVertex3f(0.25f, 0.5f, -0.5f);
    glEnd();
    glPopMatrix();
    // Pops act on the current mode's stack.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_LIGHTING);
    glBegin(GL_POINTS);
    glNormal3f(0.3f, 0.4f, 0.5f);
    glVertex3f(0.5f, -0.25f, -50.0f);
    glEnd();
    glDisable(GL_LIGHTING);
}
