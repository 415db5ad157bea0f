#pragma once

#include "sim/collision_cache.h"
#include "sim/rope_scene.h"

// The plain double loop over every ordered pair of non-neighbouring nodes
// 0..126, one square root per pair. The reference the fast pass must match.
void resolveSelfCollisionsReference(RopeScene& scene, int dir);

// The same pass, visiting only the pairs a vector scan could not rule out;
// every visited pair takes the reference's exact steps, so the results are
// bit for bit the reference's.
void resolveSelfCollisionsFast(RopeScene& scene, int dir, SimdLevel level);

// The widest level this CPU runs.
SimdLevel bestSimdLevel();
