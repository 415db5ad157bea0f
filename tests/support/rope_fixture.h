#pragma once

#include <vector>

#include "sim/constants.h"
#include "sim/rope_scene.h"

// A scene whose nodes sit at the given x positions on the x axis (y = z = 0),
// previous positions equal, velocities zero, radii and frames as at start.
inline void placeOnXAxis(RopeScene& scene, const std::vector<double>& xs) {
    scene.initShape();
    for (int i = 0; i < NODE_COUNT; ++i) {
        scene.positions[i] = Vec3(xs[i], 0.0, 0.0);
        scene.previousPositions[i] = scene.positions[i];
    }
}

// x positions with the given segment lengths (127 of them), starting at x0.
inline std::vector<double> fromSegments(const std::vector<double>& lengths, double x0 = 0.0) {
    std::vector<double> xs(NODE_COUNT);
    xs[0] = x0;
    for (int i = 0; i < NODE_COUNT - 1; ++i)
        xs[i + 1] = xs[i] + lengths[i];
    return xs;
}

inline double segmentLength(const RopeScene& scene, int i) {
    return (scene.positions[i + 1] - scene.positions[i]).length();
}

inline double totalLength(const RopeScene& scene) {
    double total = 0.0;
    for (int i = 0; i < NODE_COUNT - 1; ++i)
        total += segmentLength(scene, i);
    return total;
}

// Scenes own a texture and do not copy; tests copy the rope arrays alone.
inline void copyRope(RopeScene& dst, const RopeScene& src) {
    dst.positions = src.positions;
    dst.previousPositions = src.previousPositions;
    dst.velocities = src.velocities;
    dst.radii = src.radii;
    dst.normals = src.normals;
    dst.binormals = src.binormals;
    dst.pickedIndex = src.pickedIndex;
    dst.dragging = src.dragging;
    dst.grabPoint = src.grabPoint;
    dst.dragTarget = src.dragTarget;
}
