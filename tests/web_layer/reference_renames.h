#pragma once
// Force-included into the second copy of the desktop drawing code in the
// layer's native test: its GL calls go to the double-precision GL 1.1 of
// reference_gl.h, and its own functions take other names, so that both
// copies live in one program.

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "reference_gl.h"

#define glClearColor refClearColor
#define glClear refClear
#define glEnable refEnable
#define glDisable refDisable
#define glMatrixMode refMatrixMode
#define glLoadIdentity refLoadIdentity
#define glPushMatrix refPushMatrix
#define glPopMatrix refPopMatrix
#define gluPerspective refPerspective
#define gluLookAt refLookAt
#define glViewport refViewport
#define glLightfv refLightfv
#define glMaterialfv refMaterialfv
#define glBindTexture refBindTexture
#define glBlendFunc refBlendFunc
#define glShadeModel refShadeModel
#define glPointSize refPointSize
#define glColor3f refColor3f
#define glColor4f refColor4f
#define glNormal3f refNormal3f
#define glTexCoord2f refTexCoord2f
#define glBegin refBegin
#define glVertex3f refVertex3f
#define glEnd refEnd
#define glutSwapBuffers refSwapBuffers

#define drawRopeScene referenceDrawRopeScene
#define drawScene referenceDrawScene
#define onDisplay referenceOnDisplay
#define applyView referenceApplyView
#define setStartupGlState referenceSetStartupGlState
#define setStartupBufferState referenceSetStartupBufferState
#define setStartupView referenceSetStartupView
#define setFrontMaterial referenceSetFrontMaterial
#define drawThroughBothStacks referenceDrawThroughBothStacks
