#pragma once

#include "sim/rope_scene.h"
#include "sim/simd_level.h"

// settleNodesPlain, fast: the same bits, with no branch on the floor test and
// the interior nodes eight at a time at the AVX-512 level.
void settleNodesFast(RopeScene& scene, SimdLevel level = sceneSimdLevel());
