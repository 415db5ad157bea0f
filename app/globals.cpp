#include "app/globals.h"

#include "sim/constants.h"

// Defined in this order so static initialisation runs pickRadius, the scene,
// then the camera; the scene's destructor runs at exit and frees its memory.
// Their start values are set in one place, resetToStartState
// (start_state.cpp), which main calls before the first frame.
double pickRadius = NODE_RADIUS * 1.2;
RopeScene scene;
OrbitCamera camera;

int lastDragX;
int lastDragY;
int mouseX;
int mouseY;
int orbiting;
int passSign;
int frameCount;
