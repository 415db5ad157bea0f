#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rope_fixture.h"
#include "sim/constants.h"
#include "sim/constraints.h"
#include "sim/rope_scene.h"
#include "sim/self_collision.h"

namespace {

std::vector<double> restSegments() {
    return std::vector<double>(NODE_COUNT - 1, 0.5);
}

TEST(SegmentPass, LongInteriorSegmentComesOutAtPointSix) {
    // Segment 5 is 1.5; segment 6 is 0.05 so that, once node 6 has moved in
    // by 0.45, it is exactly at rest and the correction stops there.
    std::vector<double> seg = restSegments();
    seg[5] = 1.5;
    seg[6] = 0.05;
    RopeScene scene;
    placeOnXAxis(scene, fromSegments(seg));
    double x5 = scene.positions[5].x, x6 = scene.positions[6].x;
    satisfyConstraintsFast(scene, +1);
    EXPECT_NEAR(segmentLength(scene, 5), 0.6, 1e-12);
    EXPECT_NEAR(scene.positions[5].x - x5, 0.45, 1e-12);
    EXPECT_NEAR(x6 - scene.positions[6].x, 0.45, 1e-12);
}

TEST(SegmentPass, EndSegmentsSoftenOnlyFromTotalSixtyFour) {
    // All segments at rest but the end one; its length sets the total.
    struct Case {
        double endLength;
        double total;
        double after; // end segment after its visit
    } cases[] = {
        {1.0, 64.0, 0.55},                  // s = 1: corrected like the others
        {2.0, 65.0, 2.0 - 0.9 * 1.5 / 4.0}, // s = 4: a quarter of the correction
        {0.9, 63.9, 0.9 - 0.9 * 0.4},       // below 64: not softened
    };
    for (const Case& c : cases) {
        for (int dir : {-1, +1}) {
            // The end segment visited last, so nothing else moves before it.
            int end = dir < 0 ? 0 : 126;
            std::vector<double> seg = restSegments();
            seg[end] = c.endLength;
            RopeScene scene;
            placeOnXAxis(scene, fromSegments(seg));
            ASSERT_NEAR(totalLength(scene), c.total, 1e-9);
            satisfyConstraintsFast(scene, dir);
            EXPECT_NEAR(segmentLength(scene, end), c.after, 1e-9)
                << "total " << c.total << " dir " << dir;
        }
    }
}

TEST(SegmentPass, DirectionDecidesWhichSideOfAWrongSegmentIsDisturbed) {
    std::vector<double> seg = restSegments();
    seg[50] = 1.0;
    for (int dir : {+1, -1}) {
        RopeScene scene;
        placeOnXAxis(scene, fromSegments(seg));
        std::vector<Vec3> before = scene.positions;
        satisfyConstraintsFast(scene, dir);
        // Walking upward, the segments below 50 were visited before the error
        // and keep their nodes; walking downward, those above 51 do.
        for (int i = 0; i < NODE_COUNT; ++i) {
            bool untouched = dir > 0 ? i < 50 : i > 51;
            if (untouched) {
                EXPECT_EQ(scene.positions[i].x, before[i].x) << "dir " << dir << " node " << i;
            }
        }
        EXPECT_NE(scene.positions[50].x, before[50].x);
        EXPECT_NE(scene.positions[51].x, before[51].x);
        // The disturbance runs on past the wrong segment in the walking direction.
        int beyond = dir > 0 ? 53 : 48;
        EXPECT_NE(scene.positions[beyond].x, before[beyond].x);
    }
}

TEST(DragPull, MovesThePickedNodeByPointFourFiveOverS) {
    // Node 64 sits 0.4 above the middle of neighbours 0.6 apart, so both of
    // its segments are exactly 0.5. The target is chosen so the expected pull
    // lands it at (x, 0, 0.4), where its segments are still 0.5 and the
    // segment pass leaves it alone.
    struct Case {
        double endLength; // sets the total: 64, 65, 63.9
        double factor;
    } cases[] = {{1.0, 0.45}, {2.0, 0.45 / 4.0}, {0.9, 0.45 / 0.7}};
    for (const Case& c : cases) {
        std::vector<double> seg = restSegments();
        seg[0] = c.endLength;
        seg[63] = 0.3;
        seg[64] = 0.3;
        RopeScene scene;
        placeOnXAxis(scene, fromSegments(seg));
        Vec3 p = scene.positions[64];
        p.y = 0.4;
        scene.positions[64] = p;
        scene.previousPositions[64] = p;
        ASSERT_NEAR(totalLength(scene), 63.0 + c.endLength, 1e-9);

        Vec3 landing(p.x, 0.0, 0.4);
        scene.pickedIndex = 64;
        scene.dragging = true;
        scene.dragTarget = p + (landing - p) * (1.0 / c.factor);
        satisfyConstraintsFast(scene, -1);
        EXPECT_NEAR(scene.positions[64].x, landing.x, 1e-9);
        EXPECT_NEAR(scene.positions[64].y, landing.y, 1e-9);
        EXPECT_NEAR(scene.positions[64].z, landing.z, 1e-9);
    }
}

TEST(DragPull, NeverPushesAwayOrOvershootsWhenTheRopeIsCompressed) {
    // The starting rope: total 25.4, stretch divisor far below zero.
    RopeScene scene;
    scene.initShape();
    scene.pickedIndex = 64;
    scene.dragging = true;
    scene.dragTarget = Vec3(0.0, 10.0, 0.0);
    satisfyConstraintsFast(scene, +1);
    const Vec3& p = scene.positions[64];
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.y, 0.0);
    EXPECT_LE(p.y, 10.0);
}

TEST(DragPull, DoesNothingWithoutDragging) {
    RopeScene a, b;
    a.initShape();
    b.initShape();
    b.pickedIndex = 30;
    b.dragTarget = Vec3(5, 5, 5);
    satisfyConstraintsFast(a, +1);
    satisfyConstraintsFast(b, +1);
    for (int i = 0; i < NODE_COUNT; ++i)
        EXPECT_EQ(a.positions[i].y, b.positions[i].y);
}

// Nodes far apart (10 units) except the ones a case moves in.
void placeSparse(RopeScene& scene) {
    std::vector<double> xs(NODE_COUNT);
    for (int i = 0; i < NODE_COUNT; ++i)
        xs[i] = i * 10.0;
    placeOnXAxis(scene, xs);
}

TEST(SelfCollision, TwoLoneNodesEndOnePassAtOnePointOneFive) {
    for (int dir : {+1, -1}) {
        RopeScene scene;
        placeSparse(scene);
        scene.positions[40] = Vec3(400.0, 0.0, 0.0);
        scene.positions[20] = Vec3(400.16, 0.0, 0.0);
        resolveSelfCollisionsFast(scene, dir);
        // 0.45 each on the first visit (1.06 apart), 0.045 each on the second.
        EXPECT_NEAR(distance(scene.positions[20], scene.positions[40]), 1.15, 1e-12);
        EXPECT_NEAR(scene.positions[40].x, 400.0 - 0.495, 1e-12);
        EXPECT_NEAR(scene.positions[20].x, 400.16 + 0.495, 1e-12);
    }
}

TEST(SelfCollision, LeavesNodesAtExactlyTheSumOfRadii) {
    RopeScene scene;
    placeSparse(scene);
    scene.positions[20] = Vec3(200.0, 0.0, 0.0);
    scene.positions[40] = Vec3(200.0, 0.0, 1.16);
    resolveSelfCollisionsFast(scene, +1);
    EXPECT_EQ(scene.positions[20].z, 0.0);
    EXPECT_EQ(scene.positions[40].z, 1.16);
}

TEST(SelfCollision, NodeOneTwentySevenTakesNoPartButNodeZeroDoes) {
    RopeScene scene;
    placeSparse(scene);
    scene.positions[127] = Vec3(500.0, 0.0, 0.0);
    scene.positions[50] = Vec3(500.1, 0.0, 0.0);
    scene.positions[0] = Vec3(700.0, 0.0, 0.0);
    scene.positions[70] = Vec3(700.1, 0.0, 0.0);
    for (int dir : {+1, -1}) {
        RopeScene s;
        copyRope(s, scene);
        resolveSelfCollisionsFast(s, dir);
        EXPECT_EQ(s.positions[127].x, 500.0);
        EXPECT_EQ(s.positions[50].x, 500.1);
        EXPECT_LT(s.positions[0].x, 700.0);
        EXPECT_GT(s.positions[70].x, 700.1);
    }
}

TEST(SelfCollision, NeighboursAreExempt) {
    RopeScene scene;
    placeSparse(scene);
    scene.positions[31] = Vec3(300.2, 0.0, 0.0);
    scene.positions[30] = Vec3(300.0, 0.0, 0.0);
    resolveSelfCollisionsFast(scene, +1);
    EXPECT_EQ(scene.positions[30].x, 300.0);
    EXPECT_EQ(scene.positions[31].x, 300.2);
}

// One visit as the pass makes it: node i and node j pushed apart along w.
void push(std::vector<Vec3>& p, int i, int j) {
    Vec3 w = p[j] - p[i];
    double len = w.length();
    if (len < 1.16) {
        double k = (1.16 - len) * 0.9 * 0.5 / len;
        Vec3 kw = w * k;
        p[i] -= kw;
        p[j] += kw;
    }
}

TEST(SelfCollision, VisitsPairsInTheOrderOfTheDirection) {
    // Three nodes in a chain: 10-20 and 20-30 overlap, 10-30 do not at first.
    RopeScene scene;
    placeSparse(scene);
    scene.positions[10] = Vec3(6000.0, 0.0, 0.0);
    scene.positions[20] = Vec3(6000.6, 0.1, 0.0);
    scene.positions[30] = Vec3(6001.2, 0.0, 0.3);

    std::vector<Vec3> up = scene.positions, down = scene.positions;
    for (auto [i, j] : {std::pair{10, 20}, {10, 30}, {20, 10}, {20, 30}, {30, 10}, {30, 20}})
        push(up, i, j);
    for (auto [i, j] : {std::pair{30, 20}, {30, 10}, {20, 30}, {20, 10}, {10, 30}, {10, 20}})
        push(down, i, j);

    RopeScene a, b;
    copyRope(a, scene);
    copyRope(b, scene);
    resolveSelfCollisionsFast(a, +1);
    resolveSelfCollisionsFast(b, -1);
    for (int n : {10, 20, 30}) {
        EXPECT_EQ(a.positions[n].x, up[n].x);
        EXPECT_EQ(a.positions[n].z, up[n].z);
        EXPECT_EQ(b.positions[n].x, down[n].x);
        EXPECT_EQ(b.positions[n].z, down[n].z);
    }
    EXPECT_NE(a.positions[20].x, b.positions[20].x);
}

TEST(ZeroDistance, CoincidentNodesLeaveEveryPositionFinite) {
    RopeScene scene;
    scene.initShape();
    scene.positions[10] = scene.positions[11]; // zero-length segment
    scene.positions[40] = scene.positions[60]; // coincident non-neighbours
    satisfyConstraintsFast(scene, +1);
    resolveSelfCollisionsFast(scene, -1);
    satisfyConstraintsFast(scene, -1);
    resolveSelfCollisionsFast(scene, +1);
    for (const Vec3& p : scene.positions)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

} // namespace
