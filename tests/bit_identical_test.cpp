#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "rope_compare.h"
#include "rope_fixture.h"
#include "sim/collision_scan.h"
#include "sim/constants.h"
#include "sim/constraints.h"
#include "sim/plain_passes.h"
#include "sim/segment_lengths.h"
#include "sim/self_collision.h"
#include "sim/settle.h"
#include "sim/step.h"
#include "simd_levels.h"

namespace {

// A drag held over a range of frames, its target moving in a straight line.
struct Drag {
    int firstFrame, endFrame;
    int node;
    Vec3 from, to;
};

// What the display pass does to the scene while a drag is in progress.
void applyDrag(RopeScene& scene, const Drag& drag, int frame) {
    double t = double(frame - drag.firstFrame) / double(drag.endFrame - drag.firstFrame);
    Vec3 target = drag.from + (drag.to - drag.from) * t;
    bool endNode = drag.node == 0 || drag.node == NODE_COUNT - 1;
    if (!endNode && target.y < FLOOR_Y)
        target.y = FLOOR_Y;
    if (endNode) {
        Vec3 shift = (target - scene.positions[drag.node]) * 0.5;
        scene.previousPositions[drag.node] += shift;
        scene.positions[drag.node] += shift;
    }
    scene.dragging = true;
    scene.pickedIndex = drag.node;
    scene.dragTarget = target;
}

void releaseDrag(RopeScene& scene) {
    scene.dragging = false;
    scene.pickedIndex = -1;
}

// Lifts the middle, folds the rope over itself by an interior node, carries
// both pins into and under the rope, and yanks a node back and forth.
const std::vector<Drag> DRAGS = {
    {150, 300, 64, Vec3(0, -20, 0), Vec3(0, -2, 8)},
    {340, 520, 30, Vec3(-6, -18, 0), Vec3(8, -18, -4)},
    {560, 700, 0, Vec3(-12.8, 0, -5), Vec3(4, -10, 3)},
    {700, 820, 127, Vec3(12.6, 0, 5), Vec3(-3, -25, -2)},
    {820, 830, 100, Vec3(20, 5, 0), Vec3(-20, 5, 0)},
    {830, 840, 100, Vec3(-20, 5, 0), Vec3(20, 5, 0)},
    {840, 870, 90, Vec3(0, -20, 0), Vec3(0, -20, 0.5)},
};

TEST(FastPasses, ThousandFramesWithDragsMatchThePlainPassesBitForBit) {
    const std::vector<SimdLevel> levels = levelsHere();
    RopeScene plain;
    plain.initShape();
    int plainSign = 1, plainFrames = 0;
    std::vector<RopeScene> fast(levels.size());
    std::vector<int> signs(levels.size(), 1), frames(levels.size(), 0);
    for (RopeScene& scene : fast)
        scene.initShape();

    for (int frame = 0; frame < 1000; ++frame) {
        const Drag* drag = nullptr;
        for (const Drag& d : DRAGS)
            if (frame >= d.firstFrame && frame < d.endFrame)
                drag = &d;
        auto script = [&](RopeScene& scene) {
            if (drag)
                applyDrag(scene, *drag, frame);
            else
                releaseDrag(scene);
        };
        script(plain);
        advanceFramePlain(plain, plainSign, plainFrames);
        for (size_t k = 0; k < levels.size(); ++k) {
            script(fast[k]);
            advanceFrame(fast[k], signs[k], frames[k], scenePassesAt(levels[k]));
            ASSERT_TRUE(sameRope(fast[k], plain))
                << levelName(levels[k]) << ", after frame " << frame;
        }
    }
    for (size_t k = 0; k < levels.size(); ++k) {
        // The drags moved nodes far enough that candidates were rebuilt, some
        // of them in the middle of a pass.
        EXPECT_GT(fast[k].collisionCache.snapshotsTaken, 20u) << levelName(levels[k]);
        EXPECT_GT(fast[k].collisionCache.snapshotsMidPass, 0u) << levelName(levels[k]);
    }
}

// Deterministic scatter for the hand-made scenes below.
double unitNoise(unsigned& state) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) * (1.0 / 16777216.0);
}

void sceneWithPositions(RopeScene& scene, const std::function<Vec3(int)>& at) {
    scene.initShape();
    for (int i = 0; i < NODE_COUNT; ++i)
        scene.positions[i] = at(i);
}

// One pass in each direction from the same start, fast against plain.
void expectSamePasses(const RopeScene& start, const char* what) {
    for (SimdLevel level : levelsHere()) {
        for (int dir : {+1, -1}) {
            RopeScene plain, fast;
            copyRope(plain, start);
            copyRope(fast, start);
            resolveSelfCollisionsPlain(plain, dir);
            resolveSelfCollisionsFast(fast, dir, level);
            EXPECT_TRUE(sameBits("positions", fast.positions, plain.positions))
                << what << ", " << levelName(level) << " scan, dir " << dir;
        }
    }
}

TEST(FastSelfCollisions, SinglePassesOverAwkwardShapesMatchThePlainPass) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    RopeScene scene;

    // Every node within a box of side 4: most pairs overlap and the pushes
    // are large.
    unsigned seed = 12345;
    sceneWithPositions(scene, [&](int) {
        double x = unitNoise(seed) * 4, y = unitNoise(seed) * 4;
        return Vec3(x, y, unitNoise(seed) * 4);
    });
    expectSamePasses(scene, "dense cloud");

    // Nodes on the x axis 0.58 apart: those two apart sit right at the sum
    // of the radii, on either side of it after rounding.
    sceneWithPositions(scene, [](int i) { return Vec3(i * 0.58, 0.0, 0.0); });
    expectSamePasses(scene, "radius-sum spacing");
    sceneWithPositions(scene, [](int i) { return Vec3(i * 0.58 - 30.0, 1e-3 * i, 0.0); });
    expectSamePasses(scene, "radius-sum spacing, shifted");

    // Coincident and nearly coincident nodes, below and above the smallest
    // separation the passes act on.
    sceneWithPositions(scene, [](int i) { return Vec3(i * 0.5, 0.0, 0.0); });
    scene.positions[40] = scene.positions[10];
    scene.positions[52] = scene.positions[50];
    scene.positions[90] = scene.positions[80] + Vec3(0.5e-9, 0.0, 0.0);
    scene.positions[100] = scene.positions[70] + Vec3(0.0, 2e-9, 0.0);
    expectSamePasses(scene, "coincident nodes");

    // A push that carries a node half a unit toward one that was well out of
    // reach before the pass, so the pair overlaps by the time it is visited.
    sceneWithPositions(
        scene, [](int i) { return Vec3(std::cos(i * 0.05) * 40, std::sin(i * 0.05) * 40, 0.0); });
    scene.positions[10] = Vec3(0.0, 0.0, 0.0);
    scene.positions[40] = Vec3(-0.01, 0.0, 0.0);
    scene.positions[80] = Vec3(1.661, 0.0, 0.0);
    scene.positions[110] = Vec3(-1.671, 0.0, 0.0);
    expectSamePasses(scene, "pushed into reach");

    // Differences with subnormal components, which do not halve exactly.
    sceneWithPositions(scene, [](int i) {
        return Vec3(std::sin(i * 0.7) * 2.0, (i % 3) * 0x1p-1070, (i % 2) * 0x1p-1022 * 3.0);
    });
    expectSamePasses(scene, "subnormal differences");

    // Non-finite coordinates touch only their own pairs.
    sceneWithPositions(scene, [](int i) { return Vec3(std::sin(i * 0.3) * 3, i * 0.2, 0.0); });
    scene.positions[20].y = nan;
    scene.positions[70].x = inf;
    scene.positions[71].x = inf;
    expectSamePasses(scene, "NaN and infinite coordinates");

    // Radii of all sizes, one negative and one NaN; node 0 largest.
    sceneWithPositions(scene, [](int i) { return Vec3(std::cos(i * 0.2) * 4, i * 0.15, 0.0); });
    for (int i = 0; i < NODE_COUNT; ++i)
        scene.radii[i] = 0.1 + 0.01 * ((i * 37) % 120);
    scene.radii[0] = 2.5;
    scene.radii[33] = -0.4;
    scene.radii[66] = nan;
    expectSamePasses(scene, "uneven radii");
}

// Shapes for the segment pass: stretched, bunched, huge, subnormal, coincident
// and non-finite segments.
struct SegmentShape {
    const char* what;
    std::function<Vec3(int)> at;
    bool dragging;
};
const std::vector<SegmentShape> SEGMENT_SHAPES = {
    {"stretched zigzag", [](int i) { return Vec3(i * 0.6, (i % 2) * 0.4, 0.0); }, true},
    {"bunched up, total below 64", [](int i) { return Vec3(i * 0.3, 0.0, 0.0); }, true},
    {"stretched far, soft ends", [](int i) { return Vec3(i * 40.0, 0.0, i * 1e-3); }, false},
    {"subnormal components",
     [](int i) {
         return Vec3(i * 0.55, (i * i % 7) * 0x1p-1074 * 1001, (i % 2) * 0x1p-1060 * 3.0);
     },
     false},
    {"coincident neighbours", [](int i) { return Vec3((i / 2) * 0.7, 0.0, (i / 2 % 2) * 0.2); },
     true},
    {"one node at infinity",
     [](int i) {
         return Vec3(i == 50 ? std::numeric_limits<double>::infinity() : i * 0.5, 0.0, 0.0);
     },
     false},
    {"one NaN coordinate",
     [](int i) {
         return Vec3(i * 0.45, i == 77 ? std::numeric_limits<double>::quiet_NaN() : 0.0, 0.1);
     },
     false},
};

TEST(SegmentLengths, EveryLevelMatchesThePlainLoop) {
    for (const SegmentShape& shape : SEGMENT_SHAPES) {
        std::vector<Vec3> p(NODE_COUNT);
        for (int i = 0; i < NODE_COUNT; ++i)
            p[i] = shape.at(i);
        for (SimdLevel level : levelsHere()) {
            double lengths[NODE_COUNT - 1];
            segmentLengths(p.data(), lengths, level);
            for (int i = 0; i < NODE_COUNT - 1; ++i) {
                const double plain = (p[i + 1] - p[i]).length();
                EXPECT_EQ(std::memcmp(&lengths[i], &plain, sizeof plain), 0)
                    << shape.what << ", " << levelName(level) << ", segment " << i << ": "
                    << lengths[i] << " vs " << plain;
            }
        }
    }
}

TEST(FastConstraints, SegmentPassOverAwkwardShapesMatchesThePlainPass) {
    for (const SegmentShape& shape : SEGMENT_SHAPES) {
        for (SimdLevel level : levelsHere()) {
            for (int dir : {+1, -1}) {
                RopeScene plain, fast;
                for (RopeScene* s : {&plain, &fast}) {
                    sceneWithPositions(*s, shape.at);
                    s->dragging = shape.dragging;
                    s->pickedIndex = 40;
                    s->dragTarget = Vec3(3.0, -4.0, 5.0);
                }
                satisfyConstraintsPlain(plain, dir);
                satisfyConstraintsFast(fast, dir, level);
                EXPECT_TRUE(sameBits("positions", fast.positions, plain.positions))
                    << shape.what << ", " << levelName(level) << ", dir " << dir;
            }
        }
    }
}

// The scan may round a squared distance differently from the plain sum (the
// vector levels fuse), so only pairs within rounding of the reach may go
// either way; every other pair is marked exactly when the plain sum is below.
TEST(CandidateScan, EveryLevelMarksThePairsThePlainLoopFinds) {
    const int nodes = SelfCollisionCache::NODES;
    struct Cloud {
        const char* what;
        std::function<Vec3(int)> at;
    };
    unsigned seed = 7;
    const std::vector<Cloud> clouds = {
        {"scattered in a box of side 6",
         [&](int) {
             double x = unitNoise(seed) * 6, y = unitNoise(seed) * 6;
             return Vec3(x, y, unitNoise(seed) * 6);
         }},
        // Pairs at every distance around the reach, the last nodes included.
        {"line 0.37 apart", [](int i) { return Vec3(i * 0.37, 0.0, 0.0); }},
        {"helix",
         [](int i) { return Vec3(std::cos(i * 0.4) * 2, std::sin(i * 0.4) * 2, i * 0.1); }},
    };
    for (const Cloud& cloud : clouds) {
        for (SimdLevel level : levelsHere()) {
            auto cache = std::make_unique<SelfCollisionCache>();
            for (int n = 0; n < SelfCollisionCache::PADDED; ++n) {
                // Past the last node the padding sits in reach of everything:
                // the scan must not read a candidate out of it.
                const Vec3 p = n < nodes ? cloud.at(n) : Vec3(1.0, 1.0, 1.0);
                cache->x[n] = p.x;
                cache->y[n] = p.y;
                cache->z[n] = p.z;
            }
            cache->reachSquared = 1.66 * 1.66;
            std::memset(cache->rows, 0, sizeof cache->rows);
            scanCandidates(*cache, level);
            int marked = 0;
            for (int i = 0; i < NODE_COUNT; ++i) {
                for (int j = 0; j < 128; ++j) {
                    const bool mark = (cache->rows[i][j >> 6] >> (j & 63)) & 1;
                    marked += mark;
                    if (i >= nodes || j >= nodes || std::abs(i - j) < 2) {
                        EXPECT_FALSE(mark)
                            << cloud.what << ", " << levelName(level) << ", pair " << i << " " << j;
                        continue;
                    }
                    const double dx = cache->x[j] - cache->x[i], dy = cache->y[j] - cache->y[i],
                                 dz = cache->z[j] - cache->z[i];
                    const double q = dx * dx + dy * dy + dz * dz;
                    if (std::fabs(q - cache->reachSquared) <= 1e-12 * cache->reachSquared)
                        continue;
                    EXPECT_EQ(mark, q < cache->reachSquared)
                        << cloud.what << ", " << levelName(level) << ", pair " << i << " " << j
                        << ", squared distance " << q;
                }
            }
            EXPECT_GT(marked, 0) << cloud.what;
        }
    }
}

// The snapshot check: every difference within the limit, false on a NaN, at
// any count and at any position, the vector tails included.
TEST(SnapshotCheck, EveryLevelAgreesWithThePlainLoop) {
    const double limit = 0.06;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int count : {1, 3, 4, 7, 8, 9, 127, 381}) {
        for (int at : {0, count / 2, count - 1}) {
            for (double diff : {limit, -limit, std::nextafter(limit, 1.0), -0.5, nan}) {
                std::vector<double> a(count), b(count);
                for (int k = 0; k < count; ++k) {
                    a[k] = 10.0 + k;
                    b[k] = a[k] + (k % 3 - 1) * 0.01;
                }
                b[at] = a[at] + diff;
                bool plain = true;
                for (int k = 0; k < count; ++k)
                    plain = plain && std::fabs(a[k] - b[k]) <= limit;
                for (SimdLevel level : levelsHere()) {
                    EXPECT_EQ(allWithin(a.data(), b.data(), count, limit, level), plain)
                        << levelName(level) << ", count " << count << ", difference " << diff
                        << " at " << at;
                }
            }
        }
    }
}

TEST(FastSettle, EveryLevelMatchesThePlainPass) {
    // Nodes above, on, below the floor and NaN, with velocities up and down.
    unsigned seed = 99;
    RopeScene start;
    sceneWithPositions(start, [&](int i) {
        double y = i % 5 == 0 ? FLOOR_Y : FLOOR_Y + (unitNoise(seed) - 0.5) * 0.6;
        return Vec3(i * 0.5, y, unitNoise(seed) - 0.5);
    });
    for (int i = 0; i < NODE_COUNT; ++i) {
        start.previousPositions[i] =
            start.positions[i] + Vec3(unitNoise(seed) - 0.5, unitNoise(seed) - 0.5, 0.01);
        start.velocities[i] = Vec3(0.02, unitNoise(seed) - 0.5, -0.03);
    }
    start.positions[33].y = std::numeric_limits<double>::quiet_NaN();
    for (SimdLevel level : levelsHere()) {
        RopeScene plain, fast;
        copyRope(plain, start);
        copyRope(fast, start);
        settleNodesPlain(plain);
        settleNodesFast(fast, level);
        EXPECT_TRUE(sameRope(fast, plain)) << levelName(level);
    }
}

// The fast pass keeps what it learnt about the positions from one pass to the
// next; changes made between passes must not slip past it.
TEST(FastSelfCollisions, ChangesBetweenPassesAreNoticed) {
    struct Change {
        const char* what;
        std::function<void(RopeScene&)> apply;
    };
    const std::vector<Change> changes = {
        {"node moved next to a far one", [](RopeScene& s) { s.positions[5] = s.positions[60]; }},
        {"radii grown", [](RopeScene& s) { s.radii.assign(NODE_COUNT, 2.0); }},
        {"one radius grown", [](RopeScene& s) { s.radii[90] = 9.0; }},
        {"every node nudged just within reach",
         [](RopeScene& s) {
             for (Vec3& p : s.positions)
                 p.x += 0.12;
         }},
        {"end node dragged across the rope",
         [](RopeScene& s) { s.positions[0] = s.positions[64]; }},
    };
    for (SimdLevel level : levelsHere()) {
        for (const Change& change : changes) {
            RopeScene plain, fast;
            for (RopeScene* s : {&plain, &fast}) {
                sceneWithPositions(*s, [](int i) {
                    return Vec3(std::cos(i * 0.05) * 20, std::sin(i * 0.05) * 20, 0.0);
                });
            }
            resolveSelfCollisionsPlain(plain, +1);
            resolveSelfCollisionsFast(fast, +1, level);
            change.apply(plain);
            change.apply(fast);
            resolveSelfCollisionsPlain(plain, -1);
            resolveSelfCollisionsFast(fast, -1, level);
            EXPECT_TRUE(sameBits("positions", fast.positions, plain.positions))
                << change.what << ", " << levelName(level) << " scan";
        }
    }
}

// Pushes that carry a node far from its snapshot while every node pushing it
// stays near its own: the pushed node must be compared with its snapshot too,
// or it reaches a partner the candidates left out.
TEST(FastSelfCollisions, ANodePushedFarByOthersIsRechecked) {
    // Nodes 100 and 5 have radius 5 and sit 10.55 apart, just beyond the
    // scan's reach of 10.5. Twelve weightless nodes, 10 to 21, each overlap
    // node 100 by about 0.12 on its far side: each moves 0.054 (within the
    // snapshot limit) and node 100 moves 0.054 at every push, 0.65 in all.
    // Row 100 then meets node 5 first, before any push of its own.
    RopeScene start;
    sceneWithPositions(start, [](int i) {
        return Vec3(std::cos(i * 0.05) * 40 + 60, std::sin(i * 0.05) * 40, 0.0);
    });
    start.positions[100] = Vec3(0.0, 0.0, 0.0);
    start.positions[5] = Vec3(10.55, 0.0, 0.0);
    start.radii[100] = start.radii[5] = 5.0;
    for (int n = 0; n < 12; ++n) {
        start.positions[10 + n] = Vec3(-5.0 + 0.12 + 0.054 * n, 0.001 * n, 0.0);
        start.radii[10 + n] = 0.0;
    }
    for (SimdLevel level : levelsHere()) {
        RopeScene plain, fast;
        copyRope(plain, start);
        copyRope(fast, start);
        resolveSelfCollisionsPlain(plain, +1);
        resolveSelfCollisionsFast(fast, +1, level);
        // The plain pass does push 100 and 5 apart once they meet.
        EXPECT_NE(plain.positions[5].x, start.positions[5].x);
        EXPECT_TRUE(sameBits("positions", fast.positions, plain.positions)) << levelName(level);
    }
}

// Runs on an emulated CPU name the level that CPU offers: run-time dispatch
// must pick it, or those runs would test another level than they claim.
TEST(SimdLevels, DispatchPicksTheLevelTheRunExpects) {
    const char* expected = std::getenv("STRANDIX_EXPECT_SIMD");
    if (!expected)
        GTEST_SKIP() << "STRANDIX_EXPECT_SIMD not set";
    EXPECT_STREQ(levelName(bestSimdLevel()), expected);
}

TEST(ScenePasses, RunAtTheBestLevel) {
    EXPECT_EQ(sceneSimdLevel(), bestSimdLevel());
    // The scene's own frame is the fast frame at that level, cached candidates
    // and all: the same rebuilds, the same candidate rows.
    RopeScene viaScene, viaLevel;
    viaScene.initShape();
    viaLevel.initShape();
    int a = 1, b = 1, fa = 0, fb = 0;
    for (int f = 0; f < 5; ++f) {
        advanceFrame(viaScene, a, fa);
        advanceFrame(viaLevel, b, fb, scenePassesAt(bestSimdLevel()));
    }
    EXPECT_TRUE(sameRope(viaScene, viaLevel));
    const SelfCollisionCache &x = viaScene.collisionCache, &y = viaLevel.collisionCache;
    EXPECT_GT(x.snapshotsTaken, 0u);
    EXPECT_EQ(x.snapshotsTaken, y.snapshotsTaken);
    EXPECT_EQ(std::memcmp(x.rows, y.rows, sizeof x.rows), 0);
}

} // namespace
