/*
 * Checks the rope simulation from a single substep up to whole frames: the pinned ends, the
 * integration, the settling pass with its floor, and the normals and binormals along the rope.
 * Each test builds its own scene with initShape and, where it needs a special case, overwrites the
 * nodes it is about, so the expected numbers can be worked out by hand. The pass sign and the
 * frame count belong to the caller and are carried from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rope_fixture.h"
#include "sim/constants.h"
#include "sim/settle.h"
#include "sim/step.h"

namespace {

// Exact equality is meant: a pinned end has the very same previous position, so the difference of
// the two gives no motion, and its stored velocity is zero as well.
void expectPinned(const RopeScene& scene) {
    for (int end : {0, 127}) {
        EXPECT_EQ(scene.positions[end].x, scene.previousPositions[end].x);
        EXPECT_EQ(scene.positions[end].y, scene.previousPositions[end].y);
        EXPECT_EQ(scene.positions[end].z, scene.previousPositions[end].z);
        EXPECT_EQ(scene.velocities[end].x, 0.0);
        EXPECT_EQ(scene.velocities[end].y, 0.0);
        EXPECT_EQ(scene.velocities[end].z, 0.0);
    }
}

TEST(Substep, FirstSubstepMovesTheEndsOntoTheirAnchorsAndThePinsHold) {
    RopeScene scene;
    scene.initShape();
    int passSign = 1;
    runSubstep(scene, passSign);
    EXPECT_EQ(passSign, -1);
    EXPECT_EQ(scene.positions[0].z, -5.0);
    EXPECT_EQ(scene.positions[127].z, 5.0);
    expectPinned(scene);
    for (int s = 1; s < 400; ++s) {
        runSubstep(scene, passSign);
        expectPinned(scene);
        // Stops at the first substep that breaks a pin, so the log names that one instead of
        // repeating the failure for the rest of the 400.
        if (HasFailure())
            FAIL() << "after substep " << s;
    }
}

TEST(Substep, IntegrationMovesInteriorNodesByVelocityAndGravity) {
    RopeScene scene;
    scene.initShape();
    scene.velocities[7] = Vec3(0.01, 0.02, -0.03);
    scene.velocities[0] = Vec3(1, 1, 1); // ends are never integrated
    Vec3 before = scene.positions[7];
    integrateNodes(scene);
    EXPECT_DOUBLE_EQ(scene.positions[7].x, before.x + 0.01);
    // Node 7 starts with y and z at 0, so only the velocity is left, less the gravity term in y:
    // 0.02 - 0.000147 = 0.019853.
    EXPECT_DOUBLE_EQ(scene.positions[7].y, 0.02 - 2.94 * 5e-05);
    EXPECT_DOUBLE_EQ(scene.positions[7].z, -0.03);
    EXPECT_EQ(scene.positions[0].x, -12.8);
    EXPECT_EQ(scene.positions[0].y, 0.0);
}

TEST(Settle, FloorBouncesByTheLastVelocityAndDampsOnlySideways) {
    RopeScene scene;
    scene.initShape();
    const int n = 30;
    scene.previousPositions[n] = Vec3(1.0, -20.1, 2.0);
    scene.positions[n] = Vec3(1.5, -20.3, 1.0);
    scene.velocities[n] = Vec3(0.3, -0.25, 0.1);
    settleNodesFast(scene);
    // The node is below the floor at -20, so its height becomes -20 minus the stored y velocity:
    // -20 + 0.25 = -19.75. How deep it sank, to -20.3, does not enter.
    EXPECT_DOUBLE_EQ(scene.positions[n].y, -19.75);
    EXPECT_DOUBLE_EQ(scene.velocities[n].x, 0.5 * 0.998 * 0.95);
    // New height minus previous height, 0.35, with no damping; x and z take both factors, 0.998
    // and 0.95.
    EXPECT_DOUBLE_EQ(scene.velocities[n].y, -19.75 - -20.1);
    EXPECT_DOUBLE_EQ(scene.velocities[n].z, -1.0 * 0.998 * 0.95);
    EXPECT_EQ(scene.previousPositions[n].y, scene.positions[n].y);
}

TEST(Settle, ExactlyOnTheFloorIsNotTouching) {
    RopeScene scene;
    scene.initShape();
    const int n = 30;
    scene.previousPositions[n] = Vec3(0.0, -19.9, 0.0);
    scene.positions[n] = Vec3(1.0, -20.0, 0.0);
    settleNodesFast(scene);
    EXPECT_EQ(scene.positions[n].y, -20.0);
    // A touching node would also get the factor 0.95 here, so the bare 0.998 shows that y must be
    // below -20, not equal to it.
    EXPECT_DOUBLE_EQ(scene.velocities[n].x, 0.998);
    EXPECT_DOUBLE_EQ(scene.velocities[n].y, (-20.0 - -19.9) * 0.998);
}

TEST(Settle, NeighboursOfTheEndsAreDampedTwice) {
    RopeScene scene;
    scene.initShape();
    for (int i = 1; i < 127; ++i)
        scene.positions[i] += Vec3(1.0, 1.0, 1.0);
    // Each interior node has moved by 1, so the velocities come out as the bare damping: 0.998
    // once, 0.996004 twice.
    settleNodesFast(scene);
    for (int i : {1, 126})
        EXPECT_DOUBLE_EQ(scene.velocities[i].y, 0.998 * 0.998) << i;
    for (int i : {2, 64, 125})
        EXPECT_DOUBLE_EQ(scene.velocities[i].y, 0.998) << i;
}

TEST(Frame, PassSignReturnsAndFrameCountCounts) {
    RopeScene scene;
    scene.initShape();
    int passSign = 1, frames = 0;
    for (int f = 0; f < 3; ++f) {
        advanceFrame(scene, passSign, frames);
        // One substep turns 1 into -1, so a frame must end with the sign turned back for the next
        // to start alike.
        EXPECT_EQ(passSign, 1);
        EXPECT_EQ(frames, f + 1);
    }
}

TEST(Frame, NormalsAreUnitWithZeroZAndNeverFlipAgainstTheirPredecessor) {
    RopeScene scene;
    scene.initShape();
    int passSign = 1, frames = 0;
    for (int f = 0; f < 80; ++f) {
        advanceFrame(scene, passSign, frames);
        for (int i = 1; i < 127; ++i) {
            const Vec3& n = scene.normals[i];
            EXPECT_NEAR(n.length(), 1.0, 1e-12);
            EXPECT_NEAR(scene.binormals[i].length(), 1.0, 1e-12);
            EXPECT_EQ(n.z, 0.0);
            // Node 1 is left out because its predecessor is end node 0, whose normal has z 1
            // instead of 0.
            if (i >= 2) {
                EXPECT_GE(n.dot(scene.normals[i - 1]), 0.0);
            }
        }
        if (HasFailure())
            FAIL() << "frame " << frames;
    }
    EXPECT_EQ(scene.normals[0].z, 1.0);
    EXPECT_EQ(scene.binormals[127].y, 1.0);
}

TEST(Frame, SignRuleFlipsNormalAndBinormalTogether) {
    RopeScene scene;
    scene.initShape();
    // A hairpin: the rope runs along +x to node 64, then back along -x, so
    // the raw normals past the tip point the other way and must be flipped.
    for (int i = 0; i < 128; ++i)
        scene.positions[i] =
            i <= 64 ? Vec3(i * 0.5, 0.0, 0.0) : Vec3(32.0 - (i - 64) * 0.75, 0.3, 0.0);
    updateTubeFrames(scene);
    for (int i : {10, 62}) {
        EXPECT_NEAR(scene.normals[i].y, -1.0, 1e-12) << i;
        EXPECT_NEAR(scene.binormals[i].z, 1.0, 1e-12) << i;
    }
    // Turning both vectors keeps normal cross binormal at (1, 0, 0); turning one alone would
    // reverse it.
    for (int i : {70, 100, 126}) {
        EXPECT_NEAR(scene.normals[i].y, -1.0, 1e-12) << i;   // raw (0, 1, 0)
        EXPECT_NEAR(scene.binormals[i].z, -1.0, 1e-12) << i; // raw (0, 0, 1)
    }
    for (int i = 2; i < 127; ++i)
        EXPECT_GE(scene.normals[i].dot(scene.normals[i - 1]), 0.0) << i;
}

} // namespace
