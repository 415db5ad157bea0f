#pragma once

#include "sim/rope_scene.h"

// Interior nodes move by their velocity and drop by gravity.
void integrateNodes(RopeScene& scene);

// After the passes: end nodes back on their anchors; interior nodes bounce
// off the floor, take their velocity from the substep's motion and are damped.
void settleNodes(RopeScene& scene);

// One substep: flip the pass direction, integrate, constraint and collision
// passes, floor, velocities, damping, pins.
void runSubstep(RopeScene& scene, int& passSign);

// A self-collision pass: the scene's own, or the reference to compare with.
using SelfCollisionPass = void (*)(RopeScene& scene, int dir);
void runSubstep(RopeScene& scene, int& passSign, SelfCollisionPass pass);

// Recompute the tube frames of the interior nodes, keeping each normal on the
// same side as its predecessor's.
void updateTubeFrames(RopeScene& scene);

// One idle call's worth of simulation: 20 substeps, the frames, the frame count.
void advanceFrame(RopeScene& scene, int& passSign, int& frameCount);
void advanceFrame(RopeScene& scene, int& passSign, int& frameCount, SelfCollisionPass pass);
