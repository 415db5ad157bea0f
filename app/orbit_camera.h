#pragma once

#include "sim/vec3.h"

// The camera's distance from the origin; nothing changes it.
constexpr double ORBIT_RADIUS = 80.0;

// How far a right drag turns the camera, in radians per window pixel, about
// either angle.
constexpr double ORBIT_RADIANS_PER_PIXEL = 0.005;

// A camera on a sphere around the origin, looking at it with +Y up.
struct OrbitCamera {
    double theta = 0.0; // azimuth about +Y, unbounded
    double phi = 0.0;   // polar angle from +Y, kept in [0.01, 3.14]
    double radius = ORBIT_RADIUS;
    Vec3 eye{0.0, 0.0, 0.0};

    // Clamps phi (NaN included) and recomputes eye. No GL.
    void updateEye();
    // updateEye, then gluLookAt onto the current matrix.
    void applyView();
};
