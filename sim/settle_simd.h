#pragma once

#include "sim/simd_level.h"
#include "sim/vec3.h"

// The floor, velocity and damping step of settleNodes for interior nodes
// from node 1 on, eight at a time with AVX-512 instructions; returns how many
// nodes it settled (0 at the AVX2 and portable levels, which leave them all to
// the scalar loop).
// Same operations in the same order for each node, so the same bits.
int settleInteriorBatch(Vec3* pos, Vec3* prev, Vec3* vel, int count, SimdLevel level);
