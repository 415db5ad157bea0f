#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rope_fixture.h"
#include "sim/constants.h"
#include "sim/step.h"

namespace {

// The rope left alone from its starting shape: falls, lands, settles.
TEST(RopeLeftAlone, FallsToTheFloorAndSettlesAtItsRestLength) {
    RopeScene scene;
    scene.initShape();
    int passSign = 1, frames = 0;

    int landed = -1;
    while (frames < 200 && landed < 0) {
        advanceFrame(scene, passSign, frames);
        double lowest = 0.0;
        for (const Vec3& p : scene.positions)
            lowest = std::min(lowest, p.y);
        if (lowest <= FLOOR_Y + 0.05)
            landed = frames;
    }
    ASSERT_GT(landed, 10) << "fell implausibly fast";
    EXPECT_LE(landed, 60) << "did not reach the floor within about 50 frames";

    // The middle of the rope lies on the floor plane soon after.
    while (frames < 70)
        advanceFrame(scene, passSign, frames);
    EXPECT_LT(scene.positions[64].y, FLOOR_Y + 0.2);

    while (frames < 1500)
        advanceFrame(scene, passSign, frames);
    std::vector<Vec3> before = scene.positions;
    while (frames < 1700)
        advanceFrame(scene, passSign, frames);

    // At rest: nodes on the floor keep a small vertical bounce (the floor
    // response does not damp y), but nothing drifts.
    for (int i = 0; i < NODE_COUNT; ++i) {
        EXPECT_LT(distance(before[i], scene.positions[i]), 0.1) << "node " << i;
        const Vec3& v = scene.velocities[i];
        EXPECT_LT(std::hypot(v.x, v.z), 1e-3) << "node " << i;
        EXPECT_GE(scene.positions[i].y, FLOOR_Y - 0.02) << "node " << i;
    }
    EXPECT_NEAR(totalLength(scene), 72.4, 0.3);
    for (int i = 0; i < NODE_COUNT - 1; ++i) {
        double len = segmentLength(scene, i);
        EXPECT_GT(len, 0.54) << "segment " << i;
        EXPECT_LT(len, 0.78) << "segment " << i;
    }
}

} // namespace
