#include "app/start_state.h"

#include "app/globals.h"
#include "app/mouse_input.h"

void resetToStartState() {
    // The start shape, nothing picked.
    scene.initShape();
    scene.dragging = false;
    scene.grabPoint = Vec3(0.0, 0.0, 0.0);
    scene.dragTarget = Vec3(0.0, 0.0, 0.0);
    scene.collisionCache = SelfCollisionCache{};
    camera = OrbitCamera{};
    // phi starts at 0 and is raised to 0.01: the first view is from almost
    // straight above.
    camera.updateEye();
    lastDragX = NO_ORBIT_START;
    lastDragY = 0;
    mouseX = 0;
    mouseY = 0;
    orbiting = 0;
    passSign = 1;
    frameCount = 0;
}
