#pragma once

#include <cstdint>

#include "app/orbit_camera.h"
#include "sim/rope_scene.h"

// A 64-bit fingerprint (FNV-1a) of everything that decides the next frames,
// so that two runs that agree here agree to the last bit, and a replay that
// strays is caught at the first kept frame after it:
// - the rope: the bits of the node positions (the end nodes' anchors in
//   previousPositions), previous positions, velocities, normals and
//   binormals;
// - the pick state: the drag target and grab point, the picked node and the
//   drag flag;
// - the camera: its angles, radius and eye.
// Each value's bytes are taken least significant first whatever the
// machine's byte order, node by node in order, so a value moved elsewhere
// changes it too.
// Left out, as nothing of their own: the radii and the floor texture (set at
// start, never changed), the collision cache (derived from the positions; it
// decides only which pairs are looked at, not what they become), the mouse
// fields of app/globals.h (the recording's own input, whose effect shows in
// the pick state and the camera), and the pass direction and frame count (a
// function of the frame, at which the hash is compared). Changing what is
// covered changes every kept hash: raise STATE_HASH_SCHEMA
// (replay/recording.h).
uint64_t stateHash(const RopeScene& scene, const OrbitCamera& camera);
