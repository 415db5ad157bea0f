/*
 * Advances the rope: each substep moves the nodes, corrects segment lengths, pushes overlapping
 * nodes apart and then derives velocities from how far the nodes really moved. Corrections are
 * made in place and seen by later steps, so the visiting order and the order of the arithmetic
 * both shape the result bits. The length pass may shift the end nodes; settleNodesPlain puts them
 * back.
 */
#include "sim/plain_passes.h"

#include <cmath>

#include "sim/constants.h"

// Written as plainly as possible. The fast passes the program runs
// (constraints.cpp, self_collision.cpp, settle.cpp) must give the same bits as
// these.

void integrateNodes(RopeScene& scene) {
    std::vector<Vec3>& pos = scene.positions;
    const std::vector<Vec3>& vel = scene.velocities;
    for (int i = 1; i < NODE_COUNT - 1; ++i) {
        pos[i] += vel[i];
        // Gravity shifts only the position here; it reaches the velocity when settleNodesPlain
        // subtracts the previous position.
        pos[i].y -= GRAVITY * GRAVITY_SCALE;
    }
}

void satisfyConstraintsPlain(RopeScene& scene, int dir) {
    std::vector<Vec3>& positions = scene.positions;
    double total = 0.0;
    for (int i = 0; i < NODE_COUNT - 1; ++i)
        total += (positions[i + 1] - positions[i]).length();
    // A total of 65 gives s = 4, so the drag below covers 0.45 / 4 = 0.1125 of the way to its
    // target. The total is not measured again after the drag.
    double s = (total - REFERENCE_LENGTH) * 3.0 + 1.0;

    if (scene.dragging) {
        Vec3& p = positions[scene.pickedIndex];
        double factor = s > CORRECTION_FACTOR * 0.5 ? (CORRECTION_FACTOR * 0.5) / s : 1.0;
        p += (scene.dragTarget - p) * factor;
    }

    const int last = NODE_COUNT - 2; // segment 126
    int i = dir > 0 ? 0 : last;
    for (int n = 0; n <= last; ++n, i += dir) {
        Vec3 d = positions[i + 1] - positions[i];
        double len = d.length();
        if (!(len >= MIN_SEPARATION))
            continue;
        // A segment of length 0.6 gives h = -0.045 and k = -0.075 when not softened: each node
        // moves 0.045 towards the other, leaving 0.51.
        double h = (SEGMENT_REST_LENGTH - len) * CORRECTION_FACTOR * 0.5;
        if ((i == 0 || i == last) && total >= REFERENCE_LENGTH)
            h = h / s;
        double k = h / len;
        Vec3 kd = d * k;
        positions[i] -= kd;
        positions[i + 1] += kd;
    }
}

void resolveSelfCollisionsPlain(RopeScene& scene, int dir) {
    std::vector<Vec3>& p = scene.positions;
    const std::vector<double>& radii = scene.radii;
    // Node 127 never takes part: the range is 0..126.
    const int last = NODE_COUNT - 2;
    const int first = dir > 0 ? 0 : last;
    int i = first;
    // Each pair comes up twice, as (i, j) and (j, i), and the second visit works on what the first
    // left.
    for (int a = 0; a <= last; ++a, i += dir) {
        int j = first;
        for (int b = 0; b <= last; ++b, j += dir) {
            if (j == i - 1 || j == i || j == i + 1)
                continue;
            Vec3 w = p[j] - p[i];
            double len = w.length();
            double r = radii[j] + radii[i];
            if (len < r && len >= MIN_SEPARATION) {
                double k = (r - len) * CORRECTION_FACTOR * 0.5 / len;
                Vec3 kw = w * k;
                p[i] -= kw;
                p[j] += kw;
            }
        }
    }
}

void settleNodesPlain(RopeScene& scene) {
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
        // Must follow the bounce, which still reads the old velocity.
        vel[i] = pos[i] - prev[i];
        if (onFloor) {
            vel[i].x = vel[i].x * DAMPING * FLOOR_FRICTION;
            vel[i].z = vel[i].z * DAMPING * FLOOR_FRICTION;
        } else {
            vel[i] *= DAMPING;
        }
        // The nodes beside the fixed ends are damped once more, y included even on the floor.
        if (i == 1 || i == last - 1)
            vel[i] *= DAMPING;
        prev[i] = pos[i];
    }
}

void runSubstepPlain(RopeScene& scene, int& passSign) {
    // Flipped before use: an incoming +1 runs the segments from 126 down and the collisions from
    // node 0 up. The 20 substeps of a frame bring the sign back to where it began.
    passSign = -passSign;
    integrateNodes(scene);
    satisfyConstraintsPlain(scene, passSign);
    resolveSelfCollisionsPlain(scene, -passSign);
    settleNodesPlain(scene);
}

void updateTubeFrames(RopeScene& scene) {
    const Vec3 zAxis(0.0, 0.0, 1.0);
    for (int i = 1; i < NODE_COUNT - 1; ++i) {
        Vec3 t = scene.positions[i + 1] - scene.positions[i - 1];
        scene.normals[i] = t.cross(zAxis).normalize();
        scene.binormals[i] = scene.normals[i].cross(t).normalize();
        // Keeps the normals from turning over between neighbours. Node i - 1 must already be
        // final, hence the ascending loop; normals[0] is not written here and decides the sign for
        // node 1. Negating both vectors keeps the binormal along normal x t.
        if (scene.normals[i].dot(scene.normals[i - 1]) < 0.0) {
            scene.normals[i] = -scene.normals[i];
            scene.binormals[i] = -scene.binormals[i];
        }
    }
}

void advanceFramePlain(RopeScene& scene, int& passSign, int& frameCount) {
    for (int s = 0; s < SUBSTEPS_PER_FRAME; ++s)
        runSubstepPlain(scene, passSign);
    updateTubeFrames(scene);
    frameCount += 1;
}
