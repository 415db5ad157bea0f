#pragma once

#include "sim/rope_scene.h"
#include "sim/simd_level.h"

// The constraint pass (total length, drag pull, segments) with its segment
// lengths taken at the given vector level: bit for bit the reference's.
void satisfyConstraintsFast(RopeScene& scene, int dir, SimdLevel level);
