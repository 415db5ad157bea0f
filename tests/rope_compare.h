/*
 * Compares two ropes down to the last bit and returns a gtest AssertionResult, so a failed
 * expectation prints what differed. sameRope hands each pair of arrays to sameBits, which stops at
 * the first differing node.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/rope_scene.h"

// Bitwise equality of two node arrays; names the first differing node.
inline ::testing::AssertionResult sameBits(const char* field, const std::vector<Vec3>& a,
                                           const std::vector<Vec3>& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << field << ": sizes differ";
    for (size_t i = 0; i < a.size(); ++i) {
        // Stricter than ==: 0.0 and -0.0 differ here, while NaNs with identical bits match.
        if (std::memcmp(&a[i], &b[i], sizeof(Vec3)) != 0) {
            return ::testing::AssertionFailure()
                   << field << "[" << i << "] differs: (" << a[i].x << ", " << a[i].y << ", "
                   << a[i].z << ") vs (" << b[i].x << ", " << b[i].y << ", " << b[i].z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every array the simulation writes, bit for bit.
inline ::testing::AssertionResult sameRope(const RopeScene& a, const RopeScene& b) {
    // The list is built before the loop starts, so all five comparisons run; the earliest failing
    // array is the one reported.
    for (auto r : {sameBits("positions", a.positions, b.positions),
                   sameBits("previousPositions", a.previousPositions, b.previousPositions),
                   sameBits("velocities", a.velocities, b.velocities),
                   sameBits("normals", a.normals, b.normals),
                   sameBits("binormals", a.binormals, b.binormals)}) {
        if (!r)
            return r;
    }
    return ::testing::AssertionSuccess();
}
