#pragma once

#include "sim/collision_cache.h"
#include "sim/rope_scene.h"

// resolveSelfCollisionsPlain, fast: only the pairs a vector scan at the given
// level could not rule out are visited, and each takes the plain pass's exact
// steps in its order, so the results are bit for bit the plain pass's.
void resolveSelfCollisionsFast(RopeScene& scene, int dir, SimdLevel level = sceneSimdLevel());
