#pragma once

#include "sim/rope_scene.h"

// The plain double loop over every ordered pair of non-neighbouring nodes
// 0..126, one square root per pair. The reference the fast pass must match.
void resolveSelfCollisionsReference(RopeScene& scene, int dir);
