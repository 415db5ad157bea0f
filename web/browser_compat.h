#pragma once
// Force-included into every desktop source of the browser build, and only
// there. Emscripten's GL 1.x emulation and GLUT differ from desktop GL and
// freeglut in a few calls this program makes; each such call is renamed here
// to a small stand-in (browser_compat.cpp) that gives the desktop result.
// The desktop sources themselves stay as they are.

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "web/batched_names.h"
#include "web/canvas_scale_names.h"

#ifdef __cplusplus
extern "C" {
#endif

void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
void webMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void webEnable(GLenum cap);
void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                   GLint border, GLenum format, GLenum type, const void* pixels);
void webDisplayFunc(void (*callback)(void));
void webIdleFunc(void (*callback)(void));
void webMotionFunc(void (*callback)(int, int));
void webPassiveMotionFunc(void (*callback)(int, int));

#ifdef __cplusplus
}
#endif

// The emulation has no quad strips. A triangle strip through the same vertices
// in the same order covers each quad with two triangles of the same facing.
#undef GL_QUAD_STRIP
#define GL_QUAD_STRIP GL_TRIANGLE_STRIP

// The emulation's look-at leaves nothing visible: the matrix is built here.
#define gluLookAt webLookAt
// The emulation throws on the emission material.
#define glMaterialfv webMaterialfv
// A 2D texture enabled with texture 0 bound samples black in the emulation;
// desktop GL draws the plain colour.
#define glEnable webEnable
// WebGL wants the internal format named as the format, not GL 1.0's count of
// components.
#define glTexImage2D webTexImage2D
// The emulation only warns that it shades smoothly, the one mode used here.
#define glShadeModel(mode) ((void)(mode))

// GLUT: one simulation frame per display pass, as on the desktop, and motion
// callbacks that see the pointer's new position, not its previous one.
#define glutDisplayFunc webDisplayFunc
#define glutIdleFunc webIdleFunc
#define glutMotionFunc webMotionFunc
#define glutPassiveMotionFunc webPassiveMotionFunc
