#include "sim/step.h"

#include "sim/constants.h"
#include "sim/constraints.h"
#include "sim/self_collision.h"
#include "sim/settle_simd.h"

void integrateNodes(RopeScene& scene) {
    std::vector<Vec3>& pos = scene.positions;
    const std::vector<Vec3>& vel = scene.velocities;
    for (int i = 1; i < NODE_COUNT - 1; ++i) {
        pos[i] += vel[i];
        pos[i].y -= GRAVITY * GRAVITY_SCALE;
    }
}

void settleNodes(RopeScene& scene) {
    settleNodes(scene, sceneSimdLevel());
}

void settleNodes(RopeScene& scene, SimdLevel level) {
    Vec3* pos = scene.positions.data();
    Vec3* prev = scene.previousPositions.data();
    Vec3* vel = scene.velocities.data();
    const int last = NODE_COUNT - 1;
    for (int end : {0, last}) {
        pos[end] = prev[end];
        vel[end] = Vec3(0.0, 0.0, 0.0);
    }
    // Nodes on the floor come and go from substep to substep; choosing each
    // value rather than branching keeps mispredictions out of the loop.
    const int batched = settleInteriorBatch(pos + 1, prev + 1, vel + 1, last - 1, level);
    for (int i = 1 + batched; i < last; ++i) {
        Vec3 p = pos[i];
        const bool onFloor = p.y < FLOOR_Y;
        // Bounce back up by the distance the node fell in the last substep.
        const double bounced = -vel[i].y + FLOOR_Y;
        p.y = onFloor ? bounced : p.y;
        const Vec3 v = p - prev[i];
        const double dx = v.x * DAMPING, dy = v.y * DAMPING, dz = v.z * DAMPING;
        vel[i] = Vec3(onFloor ? dx * FLOOR_FRICTION : dx, onFloor ? v.y : dy,
                      onFloor ? dz * FLOOR_FRICTION : dz);
        pos[i] = p;
        prev[i] = p;
    }
    vel[1] *= DAMPING;
    vel[last - 1] *= DAMPING;
}

namespace {

void sceneConstraints(RopeScene& scene, int dir) {
    scene.satisfyConstraints(dir);
}
void sceneSelfCollisions(RopeScene& scene, int dir) {
    scene.resolveSelfCollisions(dir);
}

template <SimdLevel L> void constraintsAt(RopeScene& scene, int dir) {
    satisfyConstraintsFast(scene, dir, L);
}
template <SimdLevel L> void selfCollisionsAt(RopeScene& scene, int dir) {
    resolveSelfCollisionsFast(scene, dir, L);
}
template <SimdLevel L> void settleAt(RopeScene& scene) {
    settleNodes(scene, L);
}
template <SimdLevel L> SubstepPasses passesAt() {
    return {constraintsAt<L>, selfCollisionsAt<L>, settleAt<L>};
}

} // namespace

const SubstepPasses SCENE_PASSES = {sceneConstraints, sceneSelfCollisions, settleNodes};

SubstepPasses scenePassesAt(SimdLevel level) {
    switch (level) {
    case SimdLevel::Avx512:
        return passesAt<SimdLevel::Avx512>();
    case SimdLevel::Avx2:
        return passesAt<SimdLevel::Avx2>();
    default:
        return passesAt<SimdLevel::Portable>();
    }
}

void runSubstep(RopeScene& scene, int& passSign, const SubstepPasses& passes) {
    passSign = -passSign;
    integrateNodes(scene);
    passes.constraints(scene, passSign);
    passes.selfCollisions(scene, -passSign);
    passes.settle(scene);
}

void runSubstep(RopeScene& scene, int& passSign) {
    runSubstep(scene, passSign, SCENE_PASSES);
}

void updateTubeFrames(RopeScene& scene) {
    const Vec3 zAxis(0.0, 0.0, 1.0);
    for (int i = 1; i < NODE_COUNT - 1; ++i) {
        Vec3 t = scene.positions[i + 1] - scene.positions[i - 1];
        scene.normals[i] = t.cross(zAxis).normalize();
        scene.binormals[i] = scene.normals[i].cross(t).normalize();
        if (scene.normals[i].dot(scene.normals[i - 1]) < 0.0) {
            scene.normals[i] = -scene.normals[i];
            scene.binormals[i] = -scene.binormals[i];
        }
    }
}

void advanceFrame(RopeScene& scene, int& passSign, int& frameCount, const SubstepPasses& passes) {
    for (int s = 0; s < SUBSTEPS_PER_FRAME; ++s)
        runSubstep(scene, passSign, passes);
    updateTubeFrames(scene);
    frameCount += 1;
}

void advanceFrame(RopeScene& scene, int& passSign, int& frameCount) {
    advanceFrame(scene, passSign, frameCount, SCENE_PASSES);
}
