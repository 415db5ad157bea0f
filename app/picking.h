#pragma once

#include "sim/vec3.h"

// The ray from the eye through the cursor, reaching 80 units along the view
// axis, so eye + ray lies on the plane through the origin facing the camera.
// Reads mouseX, mouseY and the camera's angles. The view centre stays at
// (400, 300) whatever size the window has.
Vec3 computeMouseRay();

// While dragging: moves the drag target to where the ray meets the plane
// through the grab point facing the camera (and an end node's pin halfway
// toward it). Otherwise: picks the node nearest the eye within pickRadius of
// the ray, or none.
void updatePickAndDrag(const Vec3& mouseRay);
