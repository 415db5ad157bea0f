#pragma once

#include "sim/rope_scene.h"

// The two constraint passes as plain loops, every position read from and
// written back to the arrays at each step: the references the scene's own
// passes are measured and checked against.

// Total length, drag pull, then each segment toward its rest length.
void satisfyConstraintsReference(RopeScene& scene, int dir);

// The plain double loop over every ordered pair of non-neighbouring nodes
// 0..126, one square root per pair.
void resolveSelfCollisionsReference(RopeScene& scene, int dir);

// End nodes back on their anchors; interior nodes bounce off the floor, take
// their velocity from the substep's motion and are damped. Branch by branch.
void settleNodesReference(RopeScene& scene);
