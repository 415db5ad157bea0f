#pragma once
// In the browser, the GL 1.x calls the layer's own files make (batching.cpp,
// flushing_calls.cpp, the stand-ins) go to its fixed-function GL
// (fixed_function.h), and so do the calls WebGL has that must come after the
// frame's kept draws (clearing, blending, texture images and parameters, the
// frame's end); the others reach WebGL as they are. Natively the names
// stay GL's where the layer's tests record what it hands to GL, and are the
// fixed-function GL's where a test runs it against a stand-in WebGL
// (WEB_GL_FIXED_FUNCTION_NATIVE).

#include <GL/gl.h>
#include <GL/glu.h>

#if defined(__EMSCRIPTEN__) || defined(WEB_GL_FIXED_FUNCTION_NATIVE)
#include "web/gl/fixed_function.h"

#define glBindTexture webFfBindTexture
#define glGetIntegerv webFfGetIntegerv
#define glViewport webFfViewport
#define glEnable webFfEnable
#define glDisable webFfDisable
#define glMatrixMode webFfMatrixMode
#define glLoadIdentity webFfLoadIdentity
#define glPushMatrix webFfPushMatrix
#define glPopMatrix webFfPopMatrix
#define glMultMatrixf webFfMultMatrixf
#define gluPerspective webFfPerspective
#define glLightfv webFfLightfv
#define glMaterialfv webFfMaterialfv
#define glColor4f webFfColor4f
#define glPointSize webFfPointSize
#define glEnableClientState webFfEnableClientState
#define glDisableClientState webFfDisableClientState
#define glVertexPointer webFfVertexPointer
#define glNormalPointer webFfNormalPointer
#define glTexCoordPointer webFfTexCoordPointer
#define glColorPointer webFfColorPointer
#define glDrawArrays webFfDrawArrays
#define glBlendFunc webFfBlendFunc
#define glClearColor webFfClearColor
#define glClear webFfClear
#define glTexImage2D webFfTexImage2D
#define glTexParameterf webFfTexParameterf
#define glutSwapBuffers webFfSwapBuffers
#endif
