#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rope_fixture.h"
#include "sim/collision_scan.h"
#include "sim/constants.h"
#include "sim/reference_passes.h"
#include "sim/self_collision.h"
#include "sim/step.h"

#include <cstring>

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
        scene.satisfyConstraints(passSign);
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
    scene.resolveSelfCollisions(dir);
}
void sceneConstraints(RopeScene& scene, int dir) {
    scene.satisfyConstraints(dir);
}

// The same frame with the plain self-collision pass; everything else as in
// the program.
const SubstepPasses STRAIGHTFORWARD = {sceneConstraints, resolveSelfCollisionsReference};

} // namespace

BENCHMARK_CAPTURE(BM_FrameAtRest, fast, SCENE_PASSES)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameAtRest, reference, STRAIGHTFORWARD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameDragging, fast, SCENE_PASSES)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameDragging, reference, STRAIGHTFORWARD)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelfCollisions, fast, sceneCollisions)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelfCollisions, reference, resolveSelfCollisionsReference)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CandidateScan, avx512, SimdLevel::Avx512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CandidateScan, avx2, SimdLevel::Avx2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CandidateScan, portable, SimdLevel::Portable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SatisfyConstraints, fast, sceneConstraints)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SatisfyConstraints, reference, satisfyConstraintsReference)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
