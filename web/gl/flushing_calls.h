#pragma once
// The desktop sources' GL calls other than vertices and their attributes. Any
// of them may change what the kept batch (batching.h) looks like when drawn,
// so each draws it first: webFlushing_NAME draws the kept batch, then makes
// the call, or hands it to the browser layer's stand-in where the browser's
// GL differs from desktop GL (gl_stand_ins.h, canvas_scale.h). One
// list, one wrapper for all: no stand-in flushes by itself.

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "web/gl/canvas_scale.h"
#include "web/gl/gl_stand_ins.h"

// X(return type, name, parameters, arguments, what is called after the flush)
#define WEB_FLUSHING_CALLS(X)                                                                      \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture), glBindTexture)      \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor), glBlendFunc)        \
    X(void, glClear, (GLbitfield mask), (mask), glClear)                                           \
    X(void, glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a),          \
      glClearColor)                                                                                \
    X(void, glDisable, (GLenum cap), (cap), glDisable)                                             \
    X(void, glEnable, (GLenum cap), (cap), webEnable)                                              \
    X(void, glGenTextures, (GLsizei n, GLuint * textures), (n, textures), glGenTextures)           \
    X(void, glGetIntegerv, (GLenum pname, GLint * params), (pname, params), glGetIntegerv)         \
    X(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params),                        \
      (light, pname, params), glLightfv)                                                           \
    X(void, glLoadIdentity, (void), (), glLoadIdentity)                                            \
    X(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params),                      \
      (face, pname, params), glMaterialfv)                                                         \
    X(void, glMatrixMode, (GLenum mode), (mode), glMatrixMode)                                     \
    X(void, glPointSize, (GLfloat size), (size), webScaledPointSize)                               \
    X(void, glPopMatrix, (void), (), glPopMatrix)                                                  \
    X(void, glPushMatrix, (void), (), glPushMatrix)                                                \
    X(void, glTexImage2D,                                                                          \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,            \
       GLint border, GLenum format, GLenum type, const void* pixels),                              \
      (target, level, internalFormat, width, height, border, format, type, pixels), webTexImage2D) \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param), \
      glTexParameterf)                                                                             \
    X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), webScaledViewport) \
    X(void, gluLookAt,                                                                             \
      (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,            \
       GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ),                                \
      (eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ), webLookAt)                     \
    X(void, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar),       \
      (fovy, aspect, zNear, zFar), gluPerspective)                                                 \
    X(void, glutSwapBuffers, (void), (), glutSwapBuffers)

#ifdef __cplusplus
extern "C" {
#endif

#define WEB_DECLARE_FLUSHING(ret, name, params, args, target) ret webFlushing_##name params;
WEB_FLUSHING_CALLS(WEB_DECLARE_FLUSHING)
#undef WEB_DECLARE_FLUSHING

#ifdef __cplusplus
}
#endif
