// The browser layer's stand-ins, natively: each hands its call to the GL
// recorder as it is. The tests here check when the batch is drawn around
// them, not what they do in the browser (the browser tests see that).
#include <GL/gl.h>
#include <GL/glu.h>

#include "web/gl/canvas_scale.h"
#include "web/gl/gl_stand_ins.h"

extern "C" {

void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}

void webEnable(GLenum cap) {
    glEnable(cap);
}

void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                   GLint border, GLenum format, GLenum type, const void* pixels) {
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void webScaledViewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}

void webScaledPointSize(float size) {
    glPointSize(size);
}

} // extern "C"
