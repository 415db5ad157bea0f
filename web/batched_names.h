#pragma once
// Force-included into the desktop sources (through browser_compat.h): their
// vertices go to the batches of batching.h, and every other GL call they make
// draws the kept batch first.
#include "web/batching.h"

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
#define glGenTextures webFlushing_glGenTextures
#define glGetIntegerv webFlushing_glGetIntegerv
#define glLightfv webFlushing_glLightfv
#define glLoadIdentity webFlushing_glLoadIdentity
#define glMatrixMode webFlushing_glMatrixMode
#define glPointSize webFlushing_glPointSize
#define glPopMatrix webFlushing_glPopMatrix
#define glPushMatrix webFlushing_glPushMatrix
#define glTexParameterf webFlushing_glTexParameterf
#define glViewport webFlushing_glViewport
#define gluPerspective webFlushing_gluPerspective
#define glutSwapBuffers webFlushing_glutSwapBuffers
