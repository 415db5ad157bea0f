#include "app/program_state.h"

#include <type_traits>

#include "app/globals.h"
#include "sim/constants.h"

// The camera's members are listed one by one: a member added to it fails
// here until it is listed too.
static_assert(sizeof(OrbitCamera) == 3 * sizeof(double) + sizeof(Vec3),
              "list OrbitCamera's new member in STRANDIX_PROGRAM_STATE");
static_assert(std::is_same_v<int32_t, int>, "frameCount is kept as an int32_t");

LiveProgramState liveProgramState() {
#define STRANDIX_STATE_LIVE(type, member, live, text, hashed) live,
    return {STRANDIX_PROGRAM_STATE(STRANDIX_STATE_LIVE)};
#undef STRANDIX_STATE_LIVE
}

void captureProgramState(ProgramState& out) {
    visitProgramState([](StateField, auto& kept, const auto& live) { kept = live; }, out,
                      liveProgramState());
}

void restoreProgramState(const ProgramState& state) {
    visitProgramState([](StateField, const auto& kept, auto& live) { live = kept; }, state,
                      liveProgramState());
    scene.collisionCache = SelfCollisionCache{};
}

namespace {

// What a field holds besides its own bytes: every per-node array is full.
template <class T> size_t heapBytes(const T&) {
    return 0;
}

size_t heapBytes(const std::vector<Vec3>&) {
    return size_t(NODE_COUNT) * sizeof(Vec3);
}

} // namespace

size_t programStateBytes() {
    size_t bytes = sizeof(ProgramState);
    visitProgramState([&](StateField, const auto& value) { bytes += heapBytes(value); },
                      ProgramState{});
    return bytes;
}
