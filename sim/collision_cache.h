#pragma once

#include <cstdint>

#include "sim/constants.h"
#include "sim/simd_level.h"

// Node pairs that might overlap, found from a snapshot of the positions with a
// reach wider than any collision radius. A pair left out stays out of reach as
// long as no node has moved far from its snapshot position, so the snapshot
// carries over from pass to pass until some node has.
struct SelfCollisionCache {
    // The pass covers nodes 0..126; the arrays are padded so that vector
    // loads of 8 may run past the last node.
    static constexpr int NODES = NODE_COUNT - 1;
    static constexpr int PADDED = NODE_COUNT + 8;

    bool valid = false;
    // How often the candidates were rebuilt, and how many of those came in
    // the middle of a pass (a push carried a node too far).
    uint64_t snapshotsTaken = 0;
    uint64_t snapshotsMidPass = 0;
    double reachSquared = 0.0;
    // Snapshot, one array per axis for the scan.
    alignas(64) double x[PADDED];
    alignas(64) double y[PADDED];
    alignas(64) double z[PADDED];
    // The same snapshot node by node (x, y, z interleaved like Vec3), and the
    // radii it was taken with, to compare against the live arrays.
    alignas(64) double interleaved[3 * PADDED];
    alignas(64) double radii[PADDED];
    // Sum of the overlaps r - L of the pushes each node has taken since its
    // position was last compared with the snapshot, and how much of that is
    // allowed before it must be compared again.
    double pushed[PADDED];
    double pushAllowance = 0.0;
    // Bit j of rows[i] (word j / 64) marks node j as a candidate partner of i.
    uint64_t rows[NODE_COUNT][2];
};
