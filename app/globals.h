#pragma once

#include "app/orbit_camera.h"
#include "sim/rope_scene.h"

// Program state, alive for the whole run. Input callbacks write the mouse
// fields and the camera, the display pass writes the pick state, the idle
// step writes the rope.
extern double pickRadius;
extern RopeScene scene;
extern OrbitCamera camera;

extern int lastDragX;
extern int lastDragY;
extern int mouseX;
extern int mouseY;
extern int orbiting;
extern int passSign;
extern int frameCount;
