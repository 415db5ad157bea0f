#pragma once

#include "sim/vec3.h"
#include "trig/trig.h"

// Right-handed rotations about the X and Y axes, in place, for the mouse ray;
// sine and cosine rounded correctly, the same bits on every platform.
inline void rotateX(Vec3& v, double angle) {
    double s, c;
    roundedSincos(angle, s, c);
    double ny = v.y * c - v.z * s;
    double nz = v.y * s + v.z * c;
    v.y = ny;
    v.z = nz;
}

inline void rotateY(Vec3& v, double angle) {
    double s, c;
    roundedSincos(angle, s, c);
    double nx = v.x * c + v.z * s;
    double nz = v.z * c - v.x * s;
    v.x = nx;
    v.z = nz;
}
