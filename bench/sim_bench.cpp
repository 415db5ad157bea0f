#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "rope_fixture.h"
#include "sim/collision_scan.h"
#include "sim/constants.h"
#include "sim/constraints.h"
#include "sim/plain_passes.h"
#include "sim/self_collision.h"
#include "sim/settle.h"
#include "sim/step.h"

namespace {

// Pair tests the plain pass makes: 127 x 127 ordered pairs less the 127 equal
// and 252 neighbouring ones, per pass and per frame.
constexpr double PAIRS_PER_PASS = 15750.0;
constexpr double PAIRS_PER_FRAME = PAIRS_PER_PASS * SUBSTEPS_PER_FRAME;

// The rope left alone from its starting shape for 1500 frames: at rest.
struct Settled {
    RopeScene scene;
    int passSign = 1;
    int frameCount = 0;
    Settled() {
        scene.initShape();
        for (int f = 0; f < 1500; ++f)
            advanceFrame(scene, passSign, frameCount);
    }
};

const Settled& settled() {
    static const Settled s;
    return s;
}

// The positions as the self-collision pass of a settled rope's first substep
// finds them, and the direction it runs in.
struct BeforeCollisions {
    std::vector<Vec3> positions;
    int dir;
    BeforeCollisions() {
        RopeScene scene;
        copyRope(scene, settled().scene);
        int passSign = -settled().passSign;
        integrateNodes(scene);
        satisfyConstraintsFast(scene, passSign);
        positions = scene.positions;
        dir = -passSign;
    }
};

const BeforeCollisions& beforeCollisions() {
    static const BeforeCollisions b;
    return b;
}

void pairCounters(benchmark::State& state, double pairsPerIteration) {
    // Seconds per pair test of the plain pass, however many the pass made.
    state.counters["per_pair"] =
        benchmark::Counter(pairsPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

void candidateCounters(benchmark::State& state, const RopeScene& scene, uint64_t takenBefore) {
    state.counters["rebuilds"] =
        benchmark::Counter(double(scene.collisionCache.snapshotsTaken - takenBefore),
                           benchmark::Counter::kAvgIterations);
}

void BM_FrameAtRest(benchmark::State& state, const SubstepPasses& passes) {
    RopeScene scene;
    copyRope(scene, settled().scene);
    int passSign = settled().passSign, frameCount = settled().frameCount;
    uint64_t taken = scene.collisionCache.snapshotsTaken;
    for (auto _ : state) {
        advanceFrame(scene, passSign, frameCount, passes);
        benchmark::DoNotOptimize(scene.positions.data());
    }
    pairCounters(state, PAIRS_PER_FRAME);
    candidateCounters(state, scene, taken);
}

// An interior node dragged round a circle above the floor, a turn every 400
// frames: the rope is always on the move.
void BM_FrameDragging(benchmark::State& state, const SubstepPasses& passes) {
    RopeScene scene;
    copyRope(scene, settled().scene);
    int passSign = settled().passSign, frameCount = settled().frameCount;
    scene.dragging = true;
    scene.pickedIndex = 40;
    uint64_t taken = scene.collisionCache.snapshotsTaken;
    int step = 0;
    for (auto _ : state) {
        double a = (step++ % 400) * (2.0 * M_PI / 400.0);
        scene.dragTarget = Vec3(8.0 * std::cos(a), -12.0 + 4.0 * std::sin(a), 6.0 * std::sin(a));
        advanceFrame(scene, passSign, frameCount, passes);
        benchmark::DoNotOptimize(scene.positions.data());
    }
    pairCounters(state, PAIRS_PER_FRAME);
    candidateCounters(state, scene, taken);
}

// Frames as a page runs them: one every 16.7 ms, the rope dragged as in
// BM_FrameDragging, each frame timed alone (steady clock). Between two frames
// the thread sleeps; with `evict`, it also reads EVICT_BYTES, more than the
// caches hold, so that each frame starts on cold caches as it would after a
// display pass and the browser's own work.
constexpr auto FRAME_INTERVAL = std::chrono::microseconds(16667);
constexpr size_t EVICT_BYTES = size_t(64) << 20;

void BM_FramePaced(benchmark::State& state, bool evict) {
    RopeScene scene;
    copyRope(scene, settled().scene);
    int passSign = settled().passSign, frameCount = settled().frameCount;
    scene.dragging = true;
    scene.pickedIndex = 40;
    std::vector<unsigned char> other(evict ? EVICT_BYTES : 0, 1);
    using Clock = std::chrono::steady_clock;
    auto tick = Clock::now();
    int step = 0;
    for (auto _ : state) {
        if (evict) {
            unsigned sum = 0;
            for (size_t i = 0; i < other.size(); i += 64)
                sum += other[i]++;
            benchmark::DoNotOptimize(sum);
        }
        tick += FRAME_INTERVAL;
        std::this_thread::sleep_until(tick);
        double a = (step++ % 400) * (2.0 * M_PI / 400.0);
        scene.dragTarget = Vec3(8.0 * std::cos(a), -12.0 + 4.0 * std::sin(a), 6.0 * std::sin(a));
        const auto start = Clock::now();
        advanceFrame(scene, passSign, frameCount, SCENE_PASSES);
        benchmark::DoNotOptimize(scene.positions.data());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// One self-collision pass over the same positions each time; putting them
// back (127 vectors copied) is part of the timing.
void BM_SelfCollisions(benchmark::State& state, ScenePass pass) {
    RopeScene scene;
    copyRope(scene, settled().scene);
    const BeforeCollisions& before = beforeCollisions();
    for (auto _ : state) {
        std::copy(before.positions.begin(), before.positions.end(), scene.positions.begin());
        pass(scene, before.dir);
        benchmark::DoNotOptimize(scene.positions.data());
    }
    pairCounters(state, PAIRS_PER_PASS);
}

void BM_SatisfyConstraints(benchmark::State& state, ScenePass pass) {
    RopeScene scene;
    copyRope(scene, settled().scene);
    std::vector<Vec3> start = settled().scene.positions;
    const int dir = -settled().passSign;
    integrateNodes(scene);
    for (auto _ : state) {
        std::copy(start.begin(), start.end(), scene.positions.begin());
        pass(scene, dir);
        benchmark::DoNotOptimize(scene.positions.data());
    }
}

// The vector scan that finds the candidate pairs, over the settled rope: every
// unordered pair of nodes 0..126 at least two apart (7,875 of them) gets its
// squared distance compared with the reach. It runs only when nodes have
// moved far from the last snapshot: about twice a frame while dragging.
void BM_CandidateScan(benchmark::State& state, SimdLevel level) {
    if (level > bestSimdLevel()) {
        state.SkipWithError("not supported by this CPU");
        return;
    }
    static SelfCollisionCache cache;
    const std::vector<Vec3>& p = settled().scene.positions;
    for (int n = 0; n < SelfCollisionCache::PADDED; ++n) {
        bool node = n < SelfCollisionCache::NODES;
        cache.x[n] = node ? p[n].x : 1e100;
        cache.y[n] = node ? p[n].y : 1e100;
        cache.z[n] = node ? p[n].z : 1e100;
    }
    cache.reachSquared = (2 * NODE_RADIUS + 0.5) * (2 * NODE_RADIUS + 0.5);
    for (auto _ : state) {
        std::memset(cache.rows, 0, sizeof cache.rows);
        scanCandidates(cache, level);
        benchmark::DoNotOptimize(cache.rows);
    }
    pairCounters(state, 7875.0);
}

void sceneCollisions(RopeScene& scene, int dir) {
    resolveSelfCollisionsFast(scene, dir);
}
void sceneConstraints(RopeScene& scene, int dir) {
    satisfyConstraintsFast(scene, dir);
}
void sceneSettle(RopeScene& scene) {
    settleNodesFast(scene);
}
void settlePortable(RopeScene& scene) {
    settleNodesFast(scene, SimdLevel::Portable);
}
void settleAvx512(RopeScene& scene) {
    settleNodesFast(scene, SimdLevel::Avx512);
}

// The arrays as the settle step of a settled rope's first substep finds them;
// with `lowered`, every node moved down so that about half the interior lies
// below the floor (both sides of every floor choice taken).
struct BeforeSettle {
    std::vector<Vec3> positions, previous, velocities;
    explicit BeforeSettle(bool lowered) {
        RopeScene scene;
        copyRope(scene, settled().scene);
        int passSign = -settled().passSign;
        integrateNodes(scene);
        satisfyConstraintsFast(scene, passSign);
        resolveSelfCollisionsFast(scene, -passSign);
        if (lowered) {
            std::vector<double> ys;
            for (const Vec3& p : scene.positions)
                ys.push_back(p.y);
            std::nth_element(ys.begin(), ys.begin() + NODE_COUNT / 2, ys.end());
            const double shift = ys[NODE_COUNT / 2] - FLOOR_Y;
            for (int i = 0; i < NODE_COUNT; ++i) {
                scene.positions[i].y -= shift;
                scene.previousPositions[i].y -= shift;
            }
        }
        positions = scene.positions;
        previous = scene.previousPositions;
        velocities = scene.velocities;
    }
};

// The settle step alone, its arrays put back before each run (that copy, 384
// vectors, is timed too: the "copy" variant measures it alone).
void BM_Settle(benchmark::State& state, void (*settle)(RopeScene&), bool lowered) {
    if (settle == settleAvx512 && bestSimdLevel() < SimdLevel::Avx512) {
        state.SkipWithError("not supported by this CPU");
        return;
    }
    RopeScene scene;
    copyRope(scene, settled().scene);
    const BeforeSettle before(lowered);
    int below = 0;
    for (int i = 1; i < NODE_COUNT - 1; ++i)
        below += before.positions[i].y < FLOOR_Y;
    for (auto _ : state) {
        std::copy(before.positions.begin(), before.positions.end(), scene.positions.begin());
        std::copy(before.previous.begin(), before.previous.end(), scene.previousPositions.begin());
        std::copy(before.velocities.begin(), before.velocities.end(), scene.velocities.begin());
        benchmark::ClobberMemory();
        if (settle)
            settle(scene);
        benchmark::DoNotOptimize(scene.velocities.data());
        benchmark::ClobberMemory();
    }
    state.counters["on_floor"] = below;
}

// The same frame with the plain self-collision pass; everything else as in
// the program.
const SubstepPasses STRAIGHTFORWARD = {sceneConstraints, resolveSelfCollisionsPlain, sceneSettle};

// The program's frame with its settle step held to the portable level: what
// the AVX-512 lanes of the settle step are worth in a whole frame.
const SubstepPasses PORTABLE_SETTLE = {sceneConstraints, sceneCollisions, settlePortable};

} // namespace

BENCHMARK_CAPTURE(BM_FrameAtRest, fast, SCENE_PASSES)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameAtRest, plain, STRAIGHTFORWARD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameAtRest, fast_portable_settle, PORTABLE_SETTLE)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameDragging, fast, SCENE_PASSES)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameDragging, plain, STRAIGHTFORWARD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameDragging, fast_portable_settle, PORTABLE_SETTLE)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FramePaced, asleep, false)
    ->UseManualTime()
    ->Iterations(120)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FramePaced, cold_caches, true)
    ->UseManualTime()
    ->Iterations(120)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelfCollisions, fast, sceneCollisions)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelfCollisions, plain, resolveSelfCollisionsPlain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CandidateScan, avx512, SimdLevel::Avx512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CandidateScan, avx2, SimdLevel::Avx2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CandidateScan, portable, SimdLevel::Portable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SatisfyConstraints, fast, sceneConstraints)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SatisfyConstraints, plain, satisfyConstraintsPlain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Settle, copy, nullptr, false)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Settle, plain, settleNodesPlain, false)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Settle, fast_portable, settlePortable, false)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Settle, fast_avx512, settleAvx512, false)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Settle, copy_lowered, nullptr, true)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Settle, plain_lowered, settleNodesPlain, true)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Settle, fast_portable_lowered, settlePortable, true)
    ->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_Settle, fast_avx512_lowered, settleAvx512, true)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
