#pragma once

// Where the view shows a world point, written out from the view's definition
// rather than taken from the program, so that the tests check the program's
// picture and picking against it: a camera on a sphere of radius ORBIT_RADIUS
// around the origin (theta the azimuth about +Y, phi the angle from +Y),
// looking at the origin with +Y up, through a perspective of
// FIELD_OF_VIEW_DEGREES vertically and the window's shape. Only the numbers
// come from the program's headers. The browser tests get their points from
// e2e_probe, which uses this.

#include <cmath>

#include "app/orbit_camera.h"
#include "app/view.h"
#include "sim/vec3.h"

// A window pixel, from the top left.
struct ViewPixel {
    double x, y;
};

inline Vec3 viewEye(double theta, double phi) {
    const double r = ORBIT_RADIUS;
    return Vec3(r * std::sin(phi) * std::sin(theta), r * std::cos(phi),
                r * std::sin(phi) * std::cos(theta));
}

inline ViewPixel viewPixel(double theta, double phi, const Vec3& p) {
    const Vec3 eye = viewEye(theta, phi);
    Vec3 f = -eye;
    f.normalize();
    Vec3 s = cross(f, Vec3(0.0, 1.0, 0.0));
    s.normalize();
    const Vec3 u = cross(s, f);
    const Vec3 d = p - eye;
    const double depth = dot(f, d);
    const double halfWidth = WINDOW_WIDTH / 2.0, halfHeight = WINDOW_HEIGHT / 2.0;
    const double aspect = double(WINDOW_WIDTH) / WINDOW_HEIGHT;
    const double focal = 1.0 / std::tan(FIELD_OF_VIEW_DEGREES / 2.0 * 3.141592653589793 / 180.0);
    return {halfWidth + halfWidth * dot(s, d) / depth * focal / aspect,
            halfHeight - halfHeight * dot(u, d) / depth * focal};
}
