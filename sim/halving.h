#pragma once

#include <cmath>

#include "sim/vec3.h"

// Both passes compute a correction as ((e * 0.9) * 0.5) / L and then scale a
// difference vector by it. Multiplying by 0.5 is exact and commutes with
// rounding as long as nothing leaves the normal range, so the same bits come
// from ((e * 0.9) / L) applied to the halved vector, where the halving does
// not wait for the square root and the division: one multiplication fewer
// on the chain of steps that depend on each other. These say when that holds;
// elsewhere the passes take the steps as written.

// v * 0.5, when that is exact: for zero and for every component of magnitude
// 2^-1021 or more, which is when doubling the half gives v back.
inline bool halveExactly(const Vec3& v, Vec3& half) {
    half = v * 0.5;
    return half.x * 2.0 == v.x && half.y * 2.0 == v.y && half.z * 2.0 == v.z;
}

// Far enough inside the normal range that halving x, or a quotient or product
// of it rounded again, neither underflows nor overflows (false for NaN).
inline bool wellInRange(double x) {
    const double m = std::fabs(x);
    return m >= 0x1p-1000 && m <= 0x1p1000;
}
