/*
 * Loads constant front-face coefficients into GL's material state, where they persist for later
 * lit drawing.
 */
#include "render/material.h"

#include <GL/gl.h>

void setFrontMaterial() {
    const GLfloat ambient[] = {0.9f, 0.8f, 0.6f, 1.0f};
    // Added whatever the light's position, so sides facing away still show at least (0.5, 0.4,
    // 0.3).
    const GLfloat emission[] = {0.5f, 0.4f, 0.3f, 1.0f};
    const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
    // GL reads only the first value: a shininess exponent of 0.1.
    const GLfloat shininess[] = {0.1f, 0.1f, 0.1f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SHININESS, shininess);
}
