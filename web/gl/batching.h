#pragma once
// Primitives in batches (batching.cpp). Every glBegin/glEnd would otherwise be
// one WebGL draw call: a frame of this program made some 250 of them. Here
// the vertices of a primitive are kept in wasm memory, and consecutive
// primitives of the same kind, with no GL call between them, go to the
// layer's fixed-function GL (fixed_function.h) as one client-array draw.
// Primitives keep their order and their vertices, so blending and depth give
// the same picture.
//
// Any other GL call may change what the kept vertices look like: each first
// draws what is kept, through its wrapper in flushing_calls.h.
// desktop_renames.h renames the desktop sources' GL calls to the functions
// below and to those wrappers; the build checks that no other GL call is
// left in the desktop sources.

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __cplusplus
extern "C" {
#endif

// Draws the kept primitives (flushing_calls.h calls it before any other GL call).
void webBatchFlush(void);

void webBegin(GLenum mode);
void webEnd(void);
void webVertex3f(GLfloat x, GLfloat y, GLfloat z);
void webNormal3f(GLfloat x, GLfloat y, GLfloat z);
void webTexCoord2f(GLfloat s, GLfloat t);
void webColor3f(GLfloat r, GLfloat g, GLfloat b);
void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);

#ifdef __cplusplus
}
#endif
