#pragma once

#include "sim/rope_scene.h"

// The simulation as plain loops, every position read from and written back to
// the arrays at each step: the place to read the method. The program runs
// faster forms of three of these passes (satisfyConstraintsFast,
// resolveSelfCollisionsFast, settleNodesFast); they give the same bits.

// Interior nodes move by their velocity and drop by gravity.
void integrateNodes(RopeScene& scene);

// Total length, drag pull, then each segment toward its rest length, in the
// direction dir (+1: from node 0, -1: from node 127).
void satisfyConstraintsPlain(RopeScene& scene, int dir);

// The double loop over every ordered pair of non-neighbouring nodes 0..126,
// one square root per pair, pushing overlapping nodes apart.
void resolveSelfCollisionsPlain(RopeScene& scene, int dir);

// End nodes back on their anchors; interior nodes bounce off the floor, take
// their velocity from the substep's motion and are damped. Branch by branch.
void settleNodesPlain(RopeScene& scene);

// One substep: flip the pass direction, integrate, the constraint pass, the
// self-collision pass the other way, settle.
void runSubstepPlain(RopeScene& scene, int& passSign);

// Recompute the tube frames of the interior nodes, keeping each normal on the
// same side as its predecessor's.
void updateTubeFrames(RopeScene& scene);

// One idle call's worth: 20 substeps, the tube frames, the frame count.
void advanceFramePlain(RopeScene& scene, int& passSign, int& frameCount);
