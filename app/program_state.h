#pragma once

#include <cstdint>
#include <vector>

#include "app/orbit_camera.h"
#include "sim/vec3.h"

// Everything the next frame depends on, taken out of the program's globals
// and put back: the rope's arrays, the pick and drag state, the camera, the
// mouse, the pass sign and the frame count. Put back, the program runs on
// to the same bits as if it had never left. The collision cache is not
// kept: it is rebuilt from the positions, and the passes' results never
// depend on it. The radii and the floor never change after start.
struct ProgramState {
    std::vector<Vec3> positions, previousPositions, velocities, normals, binormals;
    int pickedIndex = -1;
    bool dragging = false;
    Vec3 grabPoint{0.0, 0.0, 0.0};
    Vec3 dragTarget{0.0, 0.0, 0.0};
    OrbitCamera camera;
    int lastDragX = 0, lastDragY = 0, mouseX = 0, mouseY = 0, orbiting = 0;
    int passSign = 1;
    int32_t frameCount = 0;
};

void captureProgramState(ProgramState& out);
void restoreProgramState(const ProgramState& state);

// The bytes one kept state holds, for memory budgets.
size_t programStateBytes();
