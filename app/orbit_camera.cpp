#include "app/orbit_camera.h"

#include <cmath>

void OrbitCamera::updateEye() {
    if (phi > 3.14)
        phi = 3.14;
    if (!(phi >= 0.01))
        phi = 0.01;
    eye = Vec3(radius * std::sin(phi) * std::sin(theta), radius * std::cos(phi),
               radius * std::sin(phi) * std::cos(theta));
}
