#pragma once
// Where the browser's GL differs from desktop GL in a call this program
// makes, a stand-in gives the desktop result (gl_stand_ins.cpp). The
// desktop sources reach them through their wrappers in flushing_calls.h,
// which draw the kept batch first.

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

// GLU's look-at: the matrix is built here (the page has no GLU).
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
// A 2D texture enabled without an image (texture 0, or a name given none:
// the floor whose image could not be read) samples black in WebGL; desktop
// GL draws the plain colour.
void webEnable(GLenum cap);
// WebGL wants the internal format named as the format, not GL 1.0's count of
// components.
void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                   GLint border, GLenum format, GLenum type, const void* pixels);

#ifdef __cplusplus
}
#endif
