#pragma once

#include "sim/plain_passes.h"
#include "sim/rope_scene.h"
#include "sim/simd_level.h"

// The step the program runs: runSubstepPlain and advanceFramePlain (in
// plain_passes.h, the place to read it first) with the fast passes, which
// give the same bits.

// One substep: flip the pass direction, integrate, constraint and collision
// passes, floor, velocities, damping, pins.
void runSubstep(RopeScene& scene, int& passSign);

// One idle call's worth of simulation: 20 substeps, the frames, the frame count.
void advanceFrame(RopeScene& scene, int& passSign, int& frameCount);

// The passes a substep runs: the scene's own, or others to compare them with
// (a chosen vector level, the plain loops).
using ScenePass = void (*)(RopeScene& scene, int dir);
using SettlePass = void (*)(RopeScene& scene);
struct SubstepPasses {
    ScenePass constraints;
    ScenePass selfCollisions;
    SettlePass settle;
};
// The fast passes at the widest level this CPU has.
extern const SubstepPasses SCENE_PASSES;
// The fast passes with every vector step at the given level.
SubstepPasses scenePassesAt(SimdLevel level);
// The plain passes.
extern const SubstepPasses PLAIN_PASSES;
void runSubstep(RopeScene& scene, int& passSign, const SubstepPasses& passes);
void advanceFrame(RopeScene& scene, int& passSign, int& frameCount, const SubstepPasses& passes);
