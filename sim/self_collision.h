#pragma once

#include "sim/collision_cache.h"
#include "sim/rope_scene.h"

// The same pass, visiting only the pairs a vector scan could not rule out;
// every visited pair takes the reference's exact steps, so the results are
// bit for bit the reference's.
void resolveSelfCollisionsFast(RopeScene& scene, int dir, SimdLevel level);
