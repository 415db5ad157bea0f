#pragma once

#include <cstdint>

#include "app/orbit_camera.h"
#include "sim/rope_scene.h"

// A 64-bit fingerprint (FNV-1a) of everything that decides the next frames:
// the bits of the node positions, previous positions, velocities, normals and
// binormals, the drag target and grab point, the picked node and the drag
// flag, and the camera's angles, radius and eye, each value's bytes taken
// least significant first whatever the machine's byte order. Two runs that
// agree here agree to the last bit.
uint64_t stateHash(const RopeScene& scene, const OrbitCamera& camera);
