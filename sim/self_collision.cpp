#include "sim/self_collision.h"

#include <cmath>
#include <cstring>

#include "sim/collision_scan.h"
#include "sim/constants.h"
#include "sim/halving.h"

namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(double), "positions are read as a flat array of doubles");

constexpr int NODES = SelfCollisionCache::NODES;

// Why a pair left out of the candidate rows cannot be pushed. It was at least
// R + REACH_MARGIN apart in the snapshot, R = 2 * maxRadius (less a relative
// rounding error near 1e-15). Each node keeps within BOUND of its snapshot
// position, so the pair stays more than R + REACH_MARGIN - 2 * BOUND > R +
// 0.015 apart, and its exactly computed length is at least every pair's
// radius sum, which rounds to at most R.
//
// A node is within BOUND because, when its position was last compared with
// the snapshot (at the start of the pass, or later on the way), it was within
// SHIFT_LIMIT on each axis, sqrt(3) * SHIFT_LIMIT in distance; and since then
// it has taken pushes whose overlaps r - L add up to at most PUSH_ALLOWANCE.
// A push moves a node by k |w| = CORRECTION_FACTOR / 2 (r - L) up to a few
// roundings (factor PUSH_SCALE), plus the rounding of the new coordinates: below 2e-10 a push
// for coordinates under 2^20, and a node takes at most 252 pushes in a pass,
// at whose start it is compared (larger coordinates get no allowance and are
// compared at every push).
constexpr double REACH_MARGIN = 0.5;
constexpr double SHIFT_LIMIT = 0.06;
constexpr double PUSH_ALLOWANCE = 0.3;
constexpr double PUSH_SCALE = CORRECTION_FACTOR * 0.5 * 1.001;
constexpr double BOUND = 0.1040 + PUSH_ALLOWANCE * PUSH_SCALE + 1e-6; // 0.2392 at factor 0.9
static_assert(1.7321 * SHIFT_LIMIT <= 0.1040, "");
static_assert(REACH_MARGIN - 2 * BOUND > 0.015, "");
constexpr double COORDINATE_LIMIT = 1048576.0;
// Beyond every real node in the padding, so vector loads past node 126 never
// find a candidate there.
constexpr double FAR_AWAY = 1e100;

void takeSnapshot(SelfCollisionCache& c, const RopeScene& scene, SimdLevel level) {
    double maxRadius = 0.0;
    bool modest = true;
    for (int n = 0; n < NODES; ++n) {
        const Vec3& p = scene.positions[n];
        modest = modest && std::fabs(p.x) <= COORDINATE_LIMIT &&
                 std::fabs(p.y) <= COORDINATE_LIMIT && std::fabs(p.z) <= COORDINATE_LIMIT;
        c.x[n] = p.x;
        c.y[n] = p.y;
        c.z[n] = p.z;
        c.interleaved[3 * n] = p.x;
        c.interleaved[3 * n + 1] = p.y;
        c.interleaved[3 * n + 2] = p.z;
        c.radii[n] = scene.radii[n];
        // A NaN radius is skipped: no pair with it is ever pushed.
        if (scene.radii[n] > maxRadius)
            maxRadius = scene.radii[n];
    }
    for (int n = NODES; n < SelfCollisionCache::PADDED; ++n) {
        c.x[n] = c.y[n] = c.z[n] = FAR_AWAY;
        c.radii[n] = 0.0;
    }
    for (int k = 3 * NODES; k < 3 * SelfCollisionCache::PADDED; ++k)
        c.interleaved[k] = FAR_AWAY;
    // Every pair's radius sum rounds to at most 2 * maxRadius (exact doubling).
    double reach = 2.0 * maxRadius + REACH_MARGIN;
    c.reachSquared = reach * reach;
    c.pushAllowance = modest ? PUSH_ALLOWANCE : 0.0;
    std::memset(c.pushed, 0, sizeof c.pushed);
    std::memset(c.rows, 0, sizeof c.rows);
    scanCandidates(c, level);
    c.valid = true;
    ++c.snapshotsTaken;
}

bool snapshotStillCovers(const SelfCollisionCache& c, const RopeScene& scene, SimdLevel level) {
    return c.valid && allWithin(scene.radii.data(), c.radii, NODES, 0.0, level) &&
           allWithin(reinterpret_cast<const double*>(scene.positions.data()), c.interleaved,
                     3 * NODES, SHIFT_LIMIT, level);
}

bool nearSnapshot(const SelfCollisionCache& c, int n, const Vec3& p) {
    return std::fabs(p.x - c.x[n]) <= SHIFT_LIMIT && std::fabs(p.y - c.y[n]) <= SHIFT_LIMIT &&
           std::fabs(p.z - c.z[n]) <= SHIFT_LIMIT;
}

// Next partner of a row in visiting order (ascending for DIR > 0), taken out
// of the two words; false when none is left.
template <int DIR> bool takeNext(uint64_t& lo, uint64_t& hi, int& j) {
    if (DIR > 0) {
        if (lo) {
            j = __builtin_ctzll(lo);
            lo &= lo - 1;
        } else if (hi) {
            j = 64 + __builtin_ctzll(hi);
            hi &= hi - 1;
        } else {
            return false;
        }
    } else {
        if (hi) {
            int b = 63 - __builtin_clzll(hi);
            j = 64 + b;
            hi &= ~(uint64_t{1} << b);
        } else if (lo) {
            j = 63 - __builtin_clzll(lo);
            lo &= ~(uint64_t{1} << j);
        } else {
            return false;
        }
    }
    return true;
}

// The partners of a fresh row that come after j in visiting order.
template <int DIR> void partnersAfter(const uint64_t row[2], int j, uint64_t& lo, uint64_t& hi) {
    const uint64_t all = ~uint64_t{0};
    const int b = j & 63;
    if (DIR > 0) {
        uint64_t above = b == 63 ? 0 : all << (b + 1);
        lo = j < 64 ? row[0] & above : 0;
        hi = j < 64 ? row[1] : row[1] & above;
    } else {
        uint64_t below = (uint64_t{1} << b) - 1;
        lo = j < 64 ? row[0] & below : row[0];
        hi = j < 64 ? 0 : row[1] & below;
    }
}

// The push of one pair step by step as written: k, then k w.
__attribute__((noinline, cold)) Vec3 plainPush(const Vec3& w, double len, double r) {
    double k = (r - len) * CORRECTION_FACTOR * 0.5 / len;
    return w * k;
}

// A node whose pushes have used up the allowance is compared with its snapshot
// position: close enough, and it starts a new allowance; too far, and the
// candidates are rebuilt from the positions as they are now.
bool recheck(SelfCollisionCache& c, int n, const Vec3& p, double& pushed) {
    if (nearSnapshot(c, n, p)) {
        pushed = 0.0;
        return true;
    }
    return false;
}

template <int DIR> void visitCandidates(RopeScene& scene, SimdLevel level) {
    SelfCollisionCache& c = scene.collisionCache;
    Vec3* p = scene.positions.data();
    const double* radii = scene.radii.data();
    for (int n = 0; n < NODES; ++n) {
        const int i = DIR > 0 ? n : NODES - 1 - n;
        // Node i stays in registers while its row is visited.
        Vec3 pi = p[i];
        double pushedI = c.pushed[i];
        const double ri = radii[i];
        uint64_t lo = c.rows[i][0], hi = c.rows[i][1];
        int j;
        while (takeNext<DIR>(lo, hi, j)) {
            // The plain pass's steps for one pair, to the bit (see halving.h).
            Vec3 w = p[j] - pi;
            double len = w.length();
            double r = radii[j] + ri;
            if (len < r && len >= MIN_SEPARATION) {
                double overlap = r - len;
                double scaled = overlap * CORRECTION_FACTOR;
                double twiceK = scaled / len;
                Vec3 half;
                bool exact = halveExactly(w, half) && wellInRange(scaled) && wellInRange(twiceK);
                Vec3 kw = __builtin_expect(exact, 1) ? half * twiceK : plainPush(w, len, r);
                pi -= kw;
                p[j] += kw;
                pushedI += overlap;
                c.pushed[j] += overlap;
                if (!(pushedI <= c.pushAllowance && c.pushed[j] <= c.pushAllowance)) {
                    if (!recheck(c, i, pi, pushedI) || !recheck(c, j, p[j], c.pushed[j])) {
                        p[i] = pi;
                        takeSnapshot(c, scene, level);
                        ++c.snapshotsMidPass;
                        pushedI = 0.0;
                        partnersAfter<DIR>(c.rows[i], j, lo, hi);
                    }
                }
            }
        }
        p[i] = pi;
        c.pushed[i] = pushedI;
    }
}

} // namespace

void resolveSelfCollisionsFast(RopeScene& scene, int dir, SimdLevel level) {
    SelfCollisionCache& c = scene.collisionCache;
    if (snapshotStillCovers(c, scene, level))
        std::memset(c.pushed, 0, sizeof c.pushed); // every node was just compared
    else
        takeSnapshot(c, scene, level);
    if (dir > 0)
        visitCandidates<+1>(scene, level);
    else
        visitCandidates<-1>(scene, level);
}
