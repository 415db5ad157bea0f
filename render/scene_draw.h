#pragma once

#include "sim/rope_scene.h"

// The scene as the program shows it: the floor, the rope's shadows cast from
// lightPosition, the tube, the end markers, then the picked node's highlight.
// Reads the scene only.
void drawRopeScene(const RopeScene& scene, const Vec3& lightPosition);
