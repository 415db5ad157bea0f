#pragma once

#include "sim/rope_scene.h"
#include "sim/simd_level.h"

// satisfyConstraintsPlain, fast: the node shared with the next segment kept
// in registers, exact halving off the chain of dependent steps, the segment
// lengths taken at the given vector level. The same bits.
void satisfyConstraintsFast(RopeScene& scene, int dir, SimdLevel level = sceneSimdLevel());
