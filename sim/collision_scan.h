#pragma once

#include "sim/collision_cache.h"

// Marks, in both rows, every pair of snapshot nodes i, j (|i - j| >= 2) whose
// squared distance comes out below reachSquared. The rows must be clear.
// The squared distance may be rounded differently from the exact pass (the
// vector levels fuse multiply and add): the reach keeps a wide margin.
void scanCandidates(SelfCollisionCache& cache, SimdLevel level);

// True when |a[k] - b[k]| <= limit for every k < count; false on a NaN.
bool allWithin(const double* a, const double* b, int count, double limit, SimdLevel level);
