#pragma once

#include "sim/rope_scene.h"
#include "sim/simd_level.h"

// Interior nodes move by their velocity and drop by gravity.
void integrateNodes(RopeScene& scene);

// After the passes: end nodes back on their anchors; interior nodes bounce
// off the floor, take their velocity from the substep's motion and are damped.
void settleNodes(RopeScene& scene);
// The same at a chosen vector level; the scene's own is the widest there is.
void settleNodes(RopeScene& scene, SimdLevel level);

// One substep: flip the pass direction, integrate, constraint and collision
// passes, floor, velocities, damping, pins.
void runSubstep(RopeScene& scene, int& passSign);

// The passes a substep runs: the scene's own, or others to compare them with
// (the plain reference loops, a chosen vector level).
using ScenePass = void (*)(RopeScene& scene, int dir);
using SettlePass = void (*)(RopeScene& scene);
struct SubstepPasses {
    ScenePass constraints;
    ScenePass selfCollisions;
    SettlePass settle = settleNodes;
};
extern const SubstepPasses SCENE_PASSES;
// The scene's passes with every vector step at the given level.
SubstepPasses scenePassesAt(SimdLevel level);
void runSubstep(RopeScene& scene, int& passSign, const SubstepPasses& passes);

// Recompute the tube frames of the interior nodes, keeping each normal on the
// same side as its predecessor's.
void updateTubeFrames(RopeScene& scene);

// One idle call's worth of simulation: 20 substeps, the frames, the frame count.
void advanceFrame(RopeScene& scene, int& passSign, int& frameCount);
void advanceFrame(RopeScene& scene, int& passSign, int& frameCount, const SubstepPasses& passes);
