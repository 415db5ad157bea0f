/*
 * Pins the rope's starting state and the frame computed for an inner node. Both tests begin with
 * initShape; the second then moves the two neighbours of node 10 and checks what initTubeFrame
 * writes to its output vectors.
 */
#include <gtest/gtest.h>

#include "sim/constants.h"
#include "sim/rope_scene.h"

namespace {

// A tolerance of 0 demands equal values, though 0.0 still matches -0.0.
void expectVec(const Vec3& v, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(RopeShape, StartsStraightAlongXWithAnchorsOffInZ) {
    RopeScene scene;
    scene.initShape();
    ASSERT_EQ(scene.positions.size(), 128u);
    ASSERT_EQ(scene.radii.size(), 128u);
    ASSERT_EQ(scene.binormals.size(), 128u);
    // These three fit a spacing of 0.2 with node 64 at the origin: -64 * 0.2 = -12.8 and 63 * 0.2
    // = 12.6.
    expectVec(scene.positions[0], -12.8, 0, 0);
    expectVec(scene.positions[64], 0, 0, 0);
    expectVec(scene.positions[127], 12.6, 0, 0);
    expectVec(scene.previousPositions[0], -12.8, 0, -5);
    expectVec(scene.previousPositions[127], 12.6, 0, 5);
    for (int i = 0; i < NODE_COUNT; ++i) {
        EXPECT_DOUBLE_EQ(scene.radii[i], 0.58);
        expectVec(scene.velocities[i], 0, 0, 0, 0);
        if (i > 0 && i < 127) {
            expectVec(scene.previousPositions[i], scene.positions[i].x, 0, 0, 0);
            expectVec(scene.normals[i], 0, -1, 0);
            expectVec(scene.binormals[i], 0, 0, 1);
        }
    }
    for (int end : {0, 127}) {
        expectVec(scene.normals[end], 0, 0, 1, 0);
        expectVec(scene.binormals[end], 0, 1, 0, 0);
    }
    EXPECT_EQ(scene.pickedIndex, -1);
    EXPECT_FALSE(scene.dragging);
}

TEST(RopeShape, TubeFrameFallsBackWhenTheTangentHasNoXYPart) {
    RopeScene scene;
    scene.initShape();
    Vec3 n, b;
    struct Case {
        Vec3 prev, next, normal, binormal;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},  // neighbours coincide
        {{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, -1, 0}}, // tangent along +z
        {{0, 0, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},  // tangent along -z
        {{0, 0, 0}, {3, 4, 0}, {0.8, -0.6, 0}, {0, 0, 1}},
    };
    // The tangent runs from prev to next. In the last case (3, 4, 0) / 5 gives (0.6, 0.8, 0), the
    // normal is (y, -x) = (0.8, -0.6, 0), and normal cross tangent gives the binormal (0, 0, 1).
    for (const Case& c : cases) {
        scene.positions[9] = c.prev;
        scene.positions[11] = c.next;
        scene.initTubeFrame(10, n, b);
        expectVec(n, c.normal.x, c.normal.y, c.normal.z);
        expectVec(b, c.binormal.x, c.binormal.y, c.binormal.z);
    }
}

} // namespace
