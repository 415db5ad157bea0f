/*
 * Turns the orbit angles into an eye position, keeping phi off the poles, where gluLookAt's +Y up
 * vector would be parallel to the view.
 */
#include "app/orbit_camera.h"

#include "trig/trig.h"

void OrbitCamera::updateEye() {
    if (phi > 3.14)
        phi = 3.14;
    // Written negated so NaN, which fails every comparison, becomes 0.01 too.
    if (!(phi >= 0.01))
        phi = 0.01;
    double sinPhi, cosPhi, sinTheta, cosTheta;
    roundedSincos(phi, sinPhi, cosPhi);
    roundedSincos(theta, sinTheta, cosTheta);
    eye = Vec3(radius * sinPhi * sinTheta, radius * cosPhi, radius * sinPhi * cosTheta);
}
