/*
 * Runs the rope simulation forward by substeps and whole frames. The three passes of a substep are
 * reached through a table of function pointers, so one loop serves the scene's own passes, a
 * chosen vector level or the plain loops. The caller owns the pass sign and frame count and must
 * hand the same variables back on each call.
 */
#include "sim/step.h"

#include "sim/constants.h"
#include "sim/constraints.h"
#include "sim/self_collision.h"
#include "sim/settle.h"

namespace {

void sceneConstraints(RopeScene& scene, int dir) {
    scene.satisfyConstraints(dir);
}
void sceneSelfCollisions(RopeScene& scene, int dir) {
    scene.resolveSelfCollisions(dir);
}
void sceneSettle(RopeScene& scene) {
    settleNodesFast(scene);
}

// A ScenePass pointer has no parameter for the level, so it is baked in as a template argument,
// giving each level its own function address.
template <SimdLevel L> void constraintsAt(RopeScene& scene, int dir) {
    satisfyConstraintsFast(scene, dir, L);
}
template <SimdLevel L> void selfCollisionsAt(RopeScene& scene, int dir) {
    resolveSelfCollisionsFast(scene, dir, L);
}
template <SimdLevel L> void settleAt(RopeScene& scene) {
    settleNodesFast(scene, L);
}
template <SimdLevel L> SubstepPasses passesAt() {
    return {constraintsAt<L>, selfCollisionsAt<L>, settleAt<L>};
}

} // namespace

const SubstepPasses SCENE_PASSES = {sceneConstraints, sceneSelfCollisions, sceneSettle};
const SubstepPasses PLAIN_PASSES = {satisfyConstraintsPlain, resolveSelfCollisionsPlain,
                                    settleNodesPlain};

SubstepPasses scenePassesAt(SimdLevel level) {
    switch (level) {
    case SimdLevel::Avx512:
        return passesAt<SimdLevel::Avx512>();
    case SimdLevel::Avx2:
        return passesAt<SimdLevel::Avx2>();
    case SimdLevel::Simd128:
        return passesAt<SimdLevel::Simd128>();
    default:
        return passesAt<SimdLevel::Portable>();
    }
}

void runSubstep(RopeScene& scene, int& passSign, const SubstepPasses& passes) {
    passSign = -passSign;
    integrateNodes(scene);
    passes.constraints(scene, passSign);
    // The two passes walk in opposite directions: entering with passSign 1, constraints get -1 and
    // self-collisions +1, and the next substep swaps them.
    passes.selfCollisions(scene, -passSign);
    passes.settle(scene);
}

void runSubstep(RopeScene& scene, int& passSign) {
    runSubstep(scene, passSign, SCENE_PASSES);
}

void advanceFrame(RopeScene& scene, int& passSign, int& frameCount, const SubstepPasses& passes) {
    for (int s = 0; s < SUBSTEPS_PER_FRAME; ++s)
        runSubstep(scene, passSign, passes);
    // Runs once, after the last substep, so it sees the frame's final positions.
    updateTubeFrames(scene);
    frameCount += 1;
}

void advanceFrame(RopeScene& scene, int& passSign, int& frameCount) {
    advanceFrame(scene, passSign, frameCount, SCENE_PASSES);
}
