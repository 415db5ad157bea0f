#include "sim/constraints.h"

#include <cmath>

#include "sim/constants.h"
#include "sim/halving.h"
#include "sim/rope_scene.h"
#include "sim/segment_lengths.h"

namespace {

// Factor of the drag pull for a stretch divisor s. The plain
// (CORRECTION_FACTOR / 2) / s would divide by zero at s = 0, push away from
// the target below it, and overshoot the target for s under
// CORRECTION_FACTOR / 2; clamping at 1 moves the node at most onto it.
double pullFactor(double s) {
    if (s > CORRECTION_FACTOR * 0.5)
        return (CORRECTION_FACTOR * 0.5) / s;
    return 1.0;
}

// Sum of the 127 segment lengths, added in segment order.
double totalLength(const Vec3* p, SimdLevel level) {
    // The lengths do not depend on each other: taken in a batch, with vector
    // square roots, before the running sum that must go in order.
    double lengths[NODE_COUNT - 1];
    segmentLengths(p, lengths, level);
    double total = 0.0;
    for (int i = 0; i < NODE_COUNT - 1; ++i)
        total += lengths[i];
    return total;
}

// The correction of one segment step by step as written: h, then k, then k d.
__attribute__((noinline, cold)) Vec3 plainCorrection(const Vec3& d, double len, bool soften,
                                                     double s) {
    double h = (SEGMENT_REST_LENGTH - len) * CORRECTION_FACTOR * 0.5;
    if (soften)
        h = h / s;
    double k = h / len;
    return d * k;
}

// The segment pass in one direction. Each segment shares a node with the
// next one visited; that node is carried over in registers rather than
// stored and loaded again, which would lengthen the chain of dependent steps
// that the pass is.
template <int DIR> void relaxSegments(Vec3* p, double total, double s) {
    const int last = NODE_COUNT - 2; // segment 126
    int i = DIR > 0 ? 0 : last;
    Vec3 carried = DIR > 0 ? p[0] : p[last + 1];
    for (int n = 0; n <= last; ++n, i += DIR) {
        Vec3 a = DIR > 0 ? carried : p[i];
        Vec3 b = DIR > 0 ? p[i + 1] : carried;
        Vec3 d = b - a;
        double len = d.length();
        if (len >= MIN_SEPARATION) {
            // h = (0.5 - L) * 0.9 * 0.5, softened at the ends; k = h / L. Taken
            // as twice h and twice k with the vector halved (see halving.h).
            const bool soften = (i == 0 || i == last) && total >= REFERENCE_LENGTH;
            double scaled = (SEGMENT_REST_LENGTH - len) * CORRECTION_FACTOR;
            double twiceH = scaled;
            // Only two segments of 127 divide here; a branch keeps the divider
            // free for the division that the next segment waits for.
            if (__builtin_expect(soften, 0))
                twiceH = scaled / s;
            double twiceK = twiceH / len;
            Vec3 half;
            bool exact = halveExactly(d, half) && wellInRange(twiceH) && wellInRange(twiceK);
            Vec3 kd =
                __builtin_expect(exact, 1) ? half * twiceK : plainCorrection(d, len, soften, s);
            a -= kd;
            b += kd;
        }
        // Coincident nodes have no direction to correct along: left as they are.
        if (DIR > 0) {
            p[i] = a;
            carried = b;
        } else {
            p[i + 1] = b;
            carried = a;
        }
    }
    p[DIR > 0 ? last + 1 : 0] = carried;
}

} // namespace

void satisfyConstraintsFast(RopeScene& scene, int dir, SimdLevel level) {
    std::vector<Vec3>& positions = scene.positions;
    double total = totalLength(positions.data(), level);
    double s = (total - REFERENCE_LENGTH) * 3.0 + 1.0;

    if (scene.dragging) {
        Vec3& p = positions[scene.pickedIndex];
        p += (scene.dragTarget - p) * pullFactor(s);
    }

    if (dir > 0)
        relaxSegments<+1>(positions.data(), total, s);
    else
        relaxSegments<-1>(positions.data(), total, s);
}
