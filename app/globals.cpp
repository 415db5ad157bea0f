#include "app/globals.h"

#include "sim/constants.h"

// Defined in this order so static initialisation runs pickRadius, the scene,
// then the camera; the scene's destructor runs at exit and frees its memory.
double pickRadius = NODE_RADIUS * 1.2;
RopeScene scene;
OrbitCamera camera;

int lastDragX = -1000;
int lastDragY = 0;
int mouseX = 0;
int mouseY = 0;
int orbiting = 0;
int passSign = 1;
int frameCount = 0;
