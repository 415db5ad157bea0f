#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/orbit_camera.h"
#include "sim/vec3.h"

// Whether the state hash (app/state_hash.h) covers a field.
enum class Hashed : bool { no, yes };

// Everything the next frame depends on, listed once: capture and restore,
// the state hash and the state text (replay/state_text.h) are all made from
// this list, so a field added here is in all of them. Each entry: its type,
// its member in ProgramState, where the running program keeps it
// (app/globals.h), its name in the state text, and whether the hash covers
// it. The hashed fields are in the order the hash takes them, on which every
// kept hash depends (tests/golden/state_hashes.txt): moving one, or changing
// what is hashed, changes them all. The hash leaves out the frame count (the
// hashes are compared at a frame), the mouse and orbit fields (the
// recording's own input, whose effect shows in the pick state and the
// camera) and the pass sign (a function of the frame).
// Not kept: the radii and the floor texture (set at start, never changed)
// and the collision cache (rebuilt from the positions on restore; the passes'
// results never depend on it).
#define STRANDIX_PROGRAM_STATE(FIELD)                                                              \
    FIELD(int32_t, frameCount, frameCount, "frame", Hashed::no)                                    \
    FIELD(std::vector<Vec3>, positions, scene.positions, "position", Hashed::yes)                  \
    FIELD(std::vector<Vec3>, previousPositions, scene.previousPositions, "previous", Hashed::yes)  \
    FIELD(std::vector<Vec3>, velocities, scene.velocities, "velocity", Hashed::yes)                \
    FIELD(std::vector<Vec3>, normals, scene.normals, "normal", Hashed::yes)                        \
    FIELD(std::vector<Vec3>, binormals, scene.binormals, "binormal", Hashed::yes)                  \
    FIELD(Vec3, dragTarget, scene.dragTarget, "drag-target", Hashed::yes)                          \
    FIELD(Vec3, grabPoint, scene.grabPoint, "grab-point", Hashed::yes)                             \
    FIELD(int, pickedIndex, scene.pickedIndex, "picked", Hashed::yes)                              \
    FIELD(bool, dragging, scene.dragging, "dragging", Hashed::yes)                                 \
    FIELD(double, cameraTheta, camera.theta, "camera-theta", Hashed::yes)                          \
    FIELD(double, cameraPhi, camera.phi, "camera-phi", Hashed::yes)                                \
    FIELD(double, cameraRadius, camera.radius, "camera-radius", Hashed::yes)                       \
    FIELD(Vec3, cameraEye, camera.eye, "camera-eye", Hashed::yes)                                  \
    FIELD(int, mouseX, mouseX, "mouse-x", Hashed::no)                                              \
    FIELD(int, mouseY, mouseY, "mouse-y", Hashed::no)                                              \
    FIELD(int, orbiting, orbiting, "orbiting", Hashed::no)                                         \
    FIELD(int, lastDragX, lastDragX, "drag-from-x", Hashed::no)                                    \
    FIELD(int, lastDragY, lastDragY, "drag-from-y", Hashed::no)                                    \
    FIELD(int, passSign, passSign, "pass-sign", Hashed::no)

// A kept copy of the state: put back, the program runs on to the same bits
// as if it had never left.
struct ProgramState {
#define STRANDIX_STATE_MEMBER(type, member, live, text, hashed) type member{};
    STRANDIX_PROGRAM_STATE(STRANDIX_STATE_MEMBER)
#undef STRANDIX_STATE_MEMBER
};

// The same fields where the running program keeps them.
struct LiveProgramState {
#define STRANDIX_STATE_MEMBER(type, member, live, text, hashed) type& member;
    STRANDIX_PROGRAM_STATE(STRANDIX_STATE_MEMBER)
#undef STRANDIX_STATE_MEMBER
};

LiveProgramState liveProgramState();

// An entry of the list, as visitProgramState hands it over.
struct StateField {
    const char* text;
    Hashed hashed;
};

// Calls visit(field, value...) for each entry in the list's order, with that
// field of each state given (ProgramState or LiveProgramState).
template <class Visit, class... States> void visitProgramState(Visit&& visit, States&&... states) {
#define STRANDIX_STATE_VISIT(type, member, live, text, hashed)                                     \
    visit(StateField{text, hashed}, states.member...);
    STRANDIX_PROGRAM_STATE(STRANDIX_STATE_VISIT)
#undef STRANDIX_STATE_VISIT
}

void captureProgramState(ProgramState& out);
// Also empties the collision cache, which the next pass rebuilds.
void restoreProgramState(const ProgramState& state);

// The bytes one kept state holds, for memory budgets.
size_t programStateBytes();
