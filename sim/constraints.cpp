#include <cmath>

#include "sim/constants.h"
#include "sim/rope_scene.h"

namespace {

// Factor of the drag pull for a stretch divisor s. The plain 0.45 / s would
// divide by zero at s = 0, push away from the target below it, and overshoot
// the target for s under 0.45; clamping at 1 moves the node at most onto it.
double pullFactor(double s) {
    if (s > CORRECTION_FACTOR * 0.5)
        return (CORRECTION_FACTOR * 0.5) / s;
    return 1.0;
}

} // namespace

void RopeScene::satisfyConstraints(int dir) {
    double total = 0.0;
    for (int i = 0; i < NODE_COUNT - 1; ++i)
        total += (positions[i + 1] - positions[i]).length();
    double s = (total - REFERENCE_LENGTH) * 3.0 + 1.0;

    if (dragging) {
        Vec3& p = positions[pickedIndex];
        p += (dragTarget - p) * pullFactor(s);
    }

    const int last = NODE_COUNT - 2; // segment 126
    int i = dir > 0 ? 0 : last;
    for (int n = 0; n <= last; ++n, i += dir) {
        Vec3 d = positions[i + 1] - positions[i];
        double len = d.length();
        if (!(len >= MIN_SEPARATION))
            continue; // coincident nodes: no direction to correct along
        double h = (SEGMENT_REST_LENGTH - len) * CORRECTION_FACTOR * 0.5;
        if ((i == 0 || i == last) && total >= REFERENCE_LENGTH)
            h = h / s;
        double k = h / len;
        Vec3 kd = d * k;
        positions[i] -= kd;
        positions[i + 1] += kd;
    }
}
