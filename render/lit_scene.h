#pragma once

#include "sim/rope_scene.h"

// Per-frame drawing state and the light circling the scene at frameCount,
// then the scene. Expects the camera's view transform alone on the modelview
// matrix.
void drawLitScene(const RopeScene& scene, int frameCount);
