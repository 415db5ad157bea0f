/*
 * Lays the rope out straight with its anchors and first tube frames, and hands two passes to their
 * fast forms. initShape must run first, since it sizes the arrays that resolveSelfCollisions
 * indexes.
 */
#include "sim/rope_scene.h"

#include <cmath>

#include "sim/constants.h"
#include "sim/constraints.h"
#include "sim/self_collision.h"

void RopeScene::initShape() {
    positions.assign(NODE_COUNT, Vec3(0.0, 0.0, 0.0));
    normals.assign(NODE_COUNT, Vec3(0.0, 0.0, 0.0));
    binormals.assign(NODE_COUNT, Vec3(0.0, 0.0, 0.0));
    previousPositions.assign(NODE_COUNT, Vec3(0.0, 0.0, 0.0));
    velocities.assign(NODE_COUNT, Vec3(0.0, 0.0, 0.0));
    radii.assign(NODE_COUNT, 0.0);

    for (int i = 0; i < NODE_COUNT; ++i) {
        positions[i] = Vec3((i - 64) * NODE_SPACING, 0.0, 0.0);
        velocities[i] = Vec3(0.0, 0.0, 0.0);
        previousPositions[i] = positions[i];
        radii[i] = NODE_RADIUS;
        normals[i] = Vec3(0.0, 0.0, 1.0);
        binormals[i] = Vec3(0.0, 1.0, 0.0);
    }
    // settleNodesFast copies these two entries into positions, pulling the ends to opposite sides
    // in z.
    previousPositions[0].z -= ANCHOR_OFFSET;
    previousPositions[NODE_COUNT - 1].z += ANCHOR_OFFSET;

    // End nodes lack a neighbour and keep the default frame.
    for (int i = 1; i < NODE_COUNT - 1; ++i)
        initTubeFrame(i, normals[i], binormals[i]);
    pickedIndex = -1;
}

void RopeScene::initTubeFrame(int i, Vec3& normal, Vec3& binormal) const {
    Vec3 t = positions[i + 1] - positions[i - 1];
    // Perpendicular to t: (0.4, 0, 0) gives normal (0, -1, 0), binormal (0, 0, 1).
    Vec3 n(t.y, -t.x, 0.0);
    double len = std::sqrt(n.x * n.x + n.y * n.y);
    // A tangent along z has no xy part to normalise.
    if (len == 0.0 || std::isnan(len)) {
        n = Vec3(1.0, 0.0, 0.0);
    } else {
        n.x /= len;
        n.y /= len;
    }
    Vec3 b = n.cross(t);
    b.normalize();
    normal = n;
    binormal = b;
}

void RopeScene::satisfyConstraints(int dir) {
    satisfyConstraintsFast(*this, dir);
}

void RopeScene::resolveSelfCollisions(int dir) {
    resolveSelfCollisionsFast(*this, dir);
}
