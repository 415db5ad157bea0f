/*
 * Multiplies the camera's view onto the current matrix, so callers load the identity first.
 */
#include <GL/glu.h>

#include "app/orbit_camera.h"

void OrbitCamera::applyView() {
    updateEye();
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}
