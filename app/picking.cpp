#include "app/picking.h"

#include <algorithm>

#include "app/globals.h"
#include "app/rotation.h"
#include "app/view.h"
#include "sim/constants.h"
#include "trig/trig.h"

namespace {

// Written out to this many digits on purpose: the rope reacts chaotically to
// the last bit of a drag target, so the ray must come out bit for bit the same.
constexpr double PI = 3.14159265358979;

// The mouse ray's slope per pixel from the view centre: fixed by the view,
// so worked out once.
double pixelSlope() {
    // Half the field of view in radians: PI * 0.125, exactly PI / 8.
    static const double k = roundedTan(PI * (FIELD_OF_VIEW_DEGREES / 360.0)) / (WINDOW_HEIGHT / 2);
    return k;
}

Vec3 clampToDragBox(const Vec3& p) {
    return Vec3(std::clamp(p.x, -DRAG_BOX_HALF_SIZE, DRAG_BOX_HALF_SIZE),
                std::clamp(p.y, -DRAG_BOX_HALF_SIZE, DRAG_BOX_HALF_SIZE),
                std::clamp(p.z, -DRAG_BOX_HALF_SIZE, DRAG_BOX_HALF_SIZE));
}

void hoverPick(const Vec3& mouseRay) {
    const Vec3& eye = camera.eye;
    scene.pickedIndex = -1;
    double best = 1000.0;
    for (int i = 0; i < NODE_COUNT; ++i) {
        const Vec3& node = scene.positions[i];
        if (!(distanceToLine(eye, mouseRay, node) < pickRadius))
            continue;
        double d = distance(eye, node);
        // Strict: of two nodes at the same distance the lower index stays.
        if (d < best) {
            scene.grabPoint = node;
            scene.dragTarget = scene.grabPoint;
            scene.pickedIndex = i;
            best = d;
        }
    }
}

void dragUpdate(const Vec3& mouseRay) {
    const int picked = scene.pickedIndex;
    const Vec3& eye = camera.eye;
    const bool endNode = picked == 0 || picked == NODE_COUNT - 1;
    Vec3 p = scene.positions[picked];

    Vec3 n = -eye;
    n.normalize();
    Vec3 u = mouseRay;
    u.normalize();
    // n . u is 1 / |(kx, ky, 1)| > 0 for every cursor position: no zero divide.
    double t = dot(n, scene.grabPoint - eye) / dot(n, u);
    Vec3 target = eye + t * u;
    // Far off the window the ray meets the plane up to some 45 times the grab
    // point's depth sideways: without a bound an end node's pin could be left
    // tens of thousands of units out, far past anything the camera shows.
    target = clampToDragBox(target);

    // An interior node is held above the floor; an end node's pin may go
    // anywhere in the box.
    if (!endNode && target.y < FLOOR_Y)
        target.y = FLOOR_Y;
    if (endNode) {
        Vec3 shift = 0.5 * (target - p);
        scene.previousPositions[picked] += shift;
        scene.positions[picked] += shift;
    }
    scene.dragTarget = target;
}

} // namespace

Vec3 computeMouseRay() {
    const double k = pixelSlope();
    Vec3 r(k * (mouseX - VIEW_CENTRE_X), k * (mouseY - VIEW_CENTRE_Y), 1.0);
    rotateX(r, camera.phi + PI / 2);
    rotateY(r, camera.theta);
    r *= camera.radius;
    return r;
}

bool windowPointOf(const Vec3& point, double& x, double& y) {
    // The mouse ray's rotations undone, in reverse order.
    Vec3 d = point - camera.eye;
    rotateY(d, -camera.theta);
    rotateX(d, -(camera.phi + PI / 2));
    if (!(d.z > 0.0))
        return false;
    const double k = pixelSlope();
    x = VIEW_CENTRE_X + d.x / (k * d.z);
    y = VIEW_CENTRE_Y + d.y / (k * d.z);
    return true;
}

void updatePickAndDrag(const Vec3& mouseRay) {
    if (scene.dragging)
        dragUpdate(mouseRay);
    else
        hoverPick(mouseRay);
}
