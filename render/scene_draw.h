#pragma once

#include "sim/rope_scene.h"
#include "sim/vec3.h"

// The floor, the rope's shadows cast from lightPosition, the tube, the end
// markers, then the picked node's highlight. Reads the scene, changes nothing
// in it.
void drawRopeScene(const RopeScene& scene, const Vec3& lightPosition);
