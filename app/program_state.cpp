#include "app/program_state.h"

#include "app/globals.h"
#include "sim/constants.h"

void captureProgramState(ProgramState& out) {
    out.positions = scene.positions;
    out.previousPositions = scene.previousPositions;
    out.velocities = scene.velocities;
    out.normals = scene.normals;
    out.binormals = scene.binormals;
    out.pickedIndex = scene.pickedIndex;
    out.dragging = scene.dragging;
    out.grabPoint = scene.grabPoint;
    out.dragTarget = scene.dragTarget;
    out.camera = camera;
    out.lastDragX = lastDragX;
    out.lastDragY = lastDragY;
    out.mouseX = mouseX;
    out.mouseY = mouseY;
    out.orbiting = orbiting;
    out.passSign = passSign;
    out.frameCount = frameCount;
}

void restoreProgramState(const ProgramState& s) {
    scene.positions = s.positions;
    scene.previousPositions = s.previousPositions;
    scene.velocities = s.velocities;
    scene.normals = s.normals;
    scene.binormals = s.binormals;
    scene.pickedIndex = s.pickedIndex;
    scene.dragging = s.dragging;
    scene.grabPoint = s.grabPoint;
    scene.dragTarget = s.dragTarget;
    scene.collisionCache = SelfCollisionCache{};
    camera = s.camera;
    lastDragX = s.lastDragX;
    lastDragY = s.lastDragY;
    mouseX = s.mouseX;
    mouseY = s.mouseY;
    orbiting = s.orbiting;
    passSign = s.passSign;
    frameCount = s.frameCount;
}

size_t programStateBytes() {
    return sizeof(ProgramState) + 5 * size_t(NODE_COUNT) * sizeof(Vec3);
}
