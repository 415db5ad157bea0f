#include "sim/self_collision.h"

#include <cmath>

#include "sim/constants.h"

void resolveSelfCollisionsReference(RopeScene& scene, int dir) {
    std::vector<Vec3>& p = scene.positions;
    const std::vector<double>& radii = scene.radii;
    // Node 127 never takes part: the range is 0..126.
    const int last = NODE_COUNT - 2;
    const int first = dir > 0 ? 0 : last;
    int i = first;
    for (int a = 0; a <= last; ++a, i += dir) {
        int j = first;
        for (int b = 0; b <= last; ++b, j += dir) {
            if (j == i - 1 || j == i || j == i + 1)
                continue;
            Vec3 w = p[j] - p[i];
            double len = w.length();
            double r = radii[j] + radii[i];
            if (len < r && len >= MIN_SEPARATION) {
                double k = (r - len) * CORRECTION_FACTOR * 0.5 / len;
                Vec3 kw = w * k;
                p[i] -= kw;
                p[j] += kw;
            }
        }
    }
}

void RopeScene::resolveSelfCollisions(int dir) { resolveSelfCollisionsReference(*this, dir); }
