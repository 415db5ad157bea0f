#include "sim/step.h"

#include "sim/constants.h"

void integrateNodes(RopeScene& scene) {
    std::vector<Vec3>& pos = scene.positions;
    const std::vector<Vec3>& vel = scene.velocities;
    for (int i = 1; i < NODE_COUNT - 1; ++i) {
        pos[i] += vel[i];
        pos[i].y -= GRAVITY * GRAVITY_SCALE;
    }
}

void settleNodes(RopeScene& scene) {
    std::vector<Vec3>& pos = scene.positions;
    std::vector<Vec3>& prev = scene.previousPositions;
    std::vector<Vec3>& vel = scene.velocities;
    const int last = NODE_COUNT - 1;
    for (int i = 0; i <= last; ++i) {
        if (i == 0 || i == last) {
            pos[i] = prev[i];
            vel[i] = Vec3(0.0, 0.0, 0.0);
            continue;
        }
        bool onFloor = false;
        if (pos[i].y < FLOOR_Y) {
            // Bounce back up by the distance the node fell in the last substep.
            pos[i].y = -vel[i].y + FLOOR_Y;
            onFloor = true;
        }
        vel[i] = pos[i] - prev[i];
        if (onFloor) {
            vel[i].x = vel[i].x * DAMPING * FLOOR_FRICTION;
            vel[i].z = vel[i].z * DAMPING * FLOOR_FRICTION;
        } else {
            vel[i] *= DAMPING;
        }
        if (i == 1 || i == last - 1)
            vel[i] *= DAMPING;
        prev[i] = pos[i];
    }
}

namespace {

void sceneConstraints(RopeScene& scene, int dir) {
    scene.satisfyConstraints(dir);
}
void sceneSelfCollisions(RopeScene& scene, int dir) {
    scene.resolveSelfCollisions(dir);
}

} // namespace

const SubstepPasses SCENE_PASSES = {sceneConstraints, sceneSelfCollisions};

void runSubstep(RopeScene& scene, int& passSign, const SubstepPasses& passes) {
    passSign = -passSign;
    integrateNodes(scene);
    passes.constraints(scene, passSign);
    passes.selfCollisions(scene, -passSign);
    settleNodes(scene);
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
