#pragma once

#include "sim/vec3.h"

// The ray from the eye through the cursor, reaching the camera's radius along
// the view axis, so eye + ray lies on the plane through the origin facing the
// camera. Reads mouseX, mouseY and the camera. The view centre stays where
// app/view.h puts it whatever size the window has.
Vec3 computeMouseRay();

// Where `point` shows in the window, in window pixels from the top left: the
// cursor position whose mouse ray passes through it. False, and x and y left
// as they are, when it lies in the plane of the eye or behind it. Reads the
// camera.
bool windowPointOf(const Vec3& point, double& x, double& y);

// Half the side of the box round the origin that drag targets, and so the
// pins, stay in. Nothing the camera shows lies more than 230 from the origin
// (the eye is 80 from it, the far plane 150 from the eye).
constexpr double DRAG_BOX_HALF_SIZE = 10000.0;

// While dragging: moves the drag target to where the ray meets the plane
// through the grab point facing the camera, kept within the drag box (and an
// end node's pin halfway toward it). Otherwise: picks the node nearest the eye within pickRadius of
// the ray, or none.
void updatePickAndDrag(const Vec3& mouseRay);
