#pragma once

#include "sim/simd_level.h"
#include "sim/vec3.h"

// lengths[i] = (p[i + 1] - p[i]).length() for the 127 segments of the rope,
// bit for bit: every level computes the same differences, squares and sums in
// the same order, and vector square roots round like the scalar one.
void segmentLengths(const Vec3* p, double* lengths, SimdLevel level);
