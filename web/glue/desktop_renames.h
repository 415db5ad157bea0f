#pragma once
// Force-included into every desktop source of the browser build, and only
// there: the one place where their GL and GLUT names become the browser
// layer's. The desktop sources themselves stay as they are.
// - Vertices and their attributes go to the batches (batching.h).
// - Every other GL call goes through its wrapper in flushing_calls.h, which
//   draws the kept batch and then makes the call, or the stand-in that gives
//   the desktop result where the browser's GL differs.
// - GLUT's window gets WebGL 2 where the browser has it (gl_context.h); its
//   callbacks are registered through the frame loop (frame_loop.h) and the
//   input (input.h).
// - The one file opened, the floor image, is bytes the page hands over
//   (floor_file.h): the page has no file system.
// The build fails when a desktop source calls GL by a name not renamed here
// (direct_gl_check.cmake).

// Before any header declares it, so that <cstdio>'s std::fopen is this too.
// Only in the browser: the layer's native tests, which check the GL renames,
// compile with a <cstdio> that takes the name back (#undef fopen) and then
// finds no ::fopen.
#ifdef __EMSCRIPTEN__
#define fopen webFopen
#endif

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "web/gl/batching.h"
#include "web/gl/flushing_calls.h"
#include "web/glue/floor_file.h"
#include "web/glue/frame_loop.h"
#include "web/glue/gl_context.h"
#include "web/glue/input.h"

#define glBegin webBegin
#define glEnd webEnd
#define glVertex3f webVertex3f
#define glNormal3f webNormal3f
#define glTexCoord2f webTexCoord2f
#define glColor3f webColor3f
#define glColor4f webColor4f

#define glBindTexture webFlushing_glBindTexture
#define glBlendFunc webFlushing_glBlendFunc
#define glClear webFlushing_glClear
#define glClearColor webFlushing_glClearColor
#define glDisable webFlushing_glDisable
#define glEnable webFlushing_glEnable
#define glGenTextures webFlushing_glGenTextures
#define glGetIntegerv webFlushing_glGetIntegerv
#define glLightfv webFlushing_glLightfv
#define glLoadIdentity webFlushing_glLoadIdentity
#define glMaterialfv webFlushing_glMaterialfv
#define glMatrixMode webFlushing_glMatrixMode
#define glPointSize webFlushing_glPointSize
#define glPopMatrix webFlushing_glPopMatrix
#define glPushMatrix webFlushing_glPushMatrix
#define glTexImage2D webFlushing_glTexImage2D
#define glTexParameterf webFlushing_glTexParameterf
#define glViewport webFlushing_glViewport
#define gluLookAt webFlushing_gluLookAt
#define gluPerspective webFlushing_gluPerspective
#define glutSwapBuffers webFlushing_glutSwapBuffers

// The layer's GL shades smoothly, the one mode used here; nothing reaches
// GL, so nothing is drawn first.
#define glShadeModel(mode) ((void)(mode))

#define glutCreateWindow webCreateWindow
#define glutInitWindowSize webInitWindowSize
#define glutDisplayFunc webDisplayFunc
#define glutIdleFunc webIdleFunc
#define glutMouseFunc webMouseFunc
#define glutMotionFunc webMotionFunc
#define glutPassiveMotionFunc webPassiveMotionFunc
