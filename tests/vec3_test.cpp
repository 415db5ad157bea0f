/*
 * Checks the vector arithmetic against values worked out by hand; expectNear compares component by
 * component, and a tolerance of 0 asks for the exact result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/vec3.h"

namespace {

void expectNear(const Vec3& v, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(Vec3, CrossIsRightHandedAndOrderMatters) {
    Vec3 x(1, 0, 0), y(0, 1, 0);
    expectNear(cross(x, y), 0, 0, 1, 0);
    expectNear(cross(y, x), 0, 0, -1, 0);
    // The tube normal t x (0,0,1) is (t.y, -t.x, 0).
    expectNear(cross(Vec3(2, 3, 5), Vec3(0, 0, 1)), 3, -2, 0, 0);
}

TEST(Vec3, NormalizeFallsBackToXForZeroAndNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Vec3 in;
        Vec3 out;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}},     {{nan, 0, 0}, {1, 0, 0}}, {{0, nan, 2}, {1, 0, 0}},
        {{0, 3, 4}, {0, 0.6, 0.8}}, {{2, 0, 0}, {1, 0, 0}},   {{0, -5, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        Vec3& r = v.normalize();
        // normalize() must hand back the vector it was called on, not a copy.
        EXPECT_EQ(&r, &v);
        expectNear(v, c.out.x, c.out.y, c.out.z);
    }
}

TEST(Vec3, DistanceToLineMeasuresPointsBehindTheStart) {
    // The nearest point is (-5, 0, 0), so the distance is hypot(3, 4) = 5; measured from the start
    // it would be sqrt(50).
    EXPECT_DOUBLE_EQ(distanceToLine(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(-5, 3, 4)), 5.0);
    // The direction has length 3, so this also checks that its length does not scale the result.
    EXPECT_DOUBLE_EQ(distanceToLine(Vec3(1, 1, 0), Vec3(0, 0, 3), Vec3(1, 4, -9)), 3.0);
    EXPECT_DOUBLE_EQ(distance(Vec3(1, 2, 3), Vec3(4, 6, 3)), 5.0);
    EXPECT_DOUBLE_EQ(distance(Vec3(4, 6, 3), Vec3(1, 2, 3)), 5.0);
}

TEST(Vec3, InPlaceOperatorsReturnTheVector) {
    Vec3 a(1, 2, 3);
    ((a += Vec3(1, 1, 1)) -= Vec3(0, 2, 0)) *= 2.0;
    // (1, 2, 3) becomes (2, 3, 4), (2, 1, 4), then (4, 2, 8).
    expectNear(a, 4, 2, 8, 0);
    expectNear(-a, -4, -2, -8, 0);
    EXPECT_DOUBLE_EQ(dot(Vec3(1, 2, 3), Vec3(4, -5, 6)), 12.0);
}

} // namespace
