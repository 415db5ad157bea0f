#pragma once
// Primitives in batches (batching.cpp). Every glBegin/glEnd would otherwise be
// one trip through the GL emulation's JavaScript and one WebGL draw call: a
// frame of this program made some 250 of them. Here the vertices of a
// primitive are kept in wasm memory, and consecutive primitives of the same
// kind, with no GL call between them, go to the emulation as one client-array
// draw. Primitives keep their order and their vertices, so blending and depth
// give the same picture.
//
// Any other GL call may change what the kept vertices look like: each first
// draws what is kept. batched_names.h renames the desktop sources' GL calls
// to the functions below; the stand-ins of browser_compat.h draw what is kept
// before their own GL calls. The build checks that no other GL call is left
// in the desktop sources.

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __cplusplus
extern "C" {
#endif

// Draws the kept primitives. The stand-ins call it before any GL call of theirs.
void webBatchFlush(void);

void webBegin(GLenum mode);
void webEnd(void);
void webVertex3f(GLfloat x, GLfloat y, GLfloat z);
void webNormal3f(GLfloat x, GLfloat y, GLfloat z);
void webTexCoord2f(GLfloat s, GLfloat t);
void webColor3f(GLfloat r, GLfloat g, GLfloat b);
void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);

// The calls that only draw what is kept first, then pass through:
// X(return type, name, parameters, arguments).
#define WEB_FLUSHING_CALLS(X)                                                                      \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                     \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                     \
    X(void, glClear, (GLbitfield mask), (mask))                                                    \
    X(void, glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))          \
    X(void, glDisable, (GLenum cap), (cap))                                                        \
    X(void, glGenTextures, (GLsizei n, GLuint * textures), (n, textures))                          \
    X(void, glGetIntegerv, (GLenum pname, GLint * params), (pname, params))                        \
    X(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params),                        \
      (light, pname, params))                                                                      \
    X(void, glLoadIdentity, (void), ())                                                            \
    X(void, glMatrixMode, (GLenum mode), (mode))                                                   \
    X(void, glPointSize, (GLfloat size), (size))                                                   \
    X(void, glPopMatrix, (void), ())                                                               \
    X(void, glPushMatrix, (void), ())                                                              \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param)) \
    X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                    \
    X(void, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar),       \
      (fovy, aspect, zNear, zFar))                                                                 \
    X(void, glutSwapBuffers, (void), ())

#define WEB_DECLARE_FLUSHING(ret, name, params, args) ret webFlushing_##name params;
WEB_FLUSHING_CALLS(WEB_DECLARE_FLUSHING)
#undef WEB_DECLARE_FLUSHING

#ifdef __cplusplus
}
#endif
