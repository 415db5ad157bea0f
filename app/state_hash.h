#pragma once

#include <cstdint>

#include "sim/rope_scene.h"

// A 64-bit fingerprint (FNV-1a) of everything that decides the next frames:
// the bytes of the node positions, previous positions, velocities, normals and
// binormals, the drag target, the grab point and the eye. Two runs that agree
// here agree to the last bit.
uint64_t stateHash(const RopeScene& scene, const Vec3& eye);
