#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/orbit_camera.h"
#include "app/program_state.h"
#include "app/state_hash.h"
#include "sim/rope_scene.h"
#include "tests/support/changed_field.h"

namespace {

// One fixed state: the rope's start shape, a picked node, a camera off its
// start angles.
ProgramState fixedState() {
    RopeScene scene;
    scene.initShape();
    OrbitCamera camera;
    camera.theta = 0.5;
    camera.phi = 1.0;
    camera.updateEye();
    ProgramState s;
    s.positions = scene.positions;
    s.previousPositions = scene.previousPositions;
    s.velocities = scene.velocities;
    s.normals = scene.normals;
    s.binormals = scene.binormals;
    s.pickedIndex = 64;
    s.dragging = false;
    s.grabPoint = Vec3(1.0, 2.0, 3.0);
    s.dragTarget = Vec3(4.0, 5.0, 6.0);
    s.cameraTheta = camera.theta;
    s.cameraPhi = camera.phi;
    s.cameraRadius = camera.radius;
    s.cameraEye = camera.eye;
    return s;
}

using Change = std::function<void(ProgramState&)>;

uint64_t hashAfter(const Change& change) {
    ProgramState s = fixedState();
    change(s);
    return stateHash(s);
}

void addCoordinates(std::vector<double*>& out, Vec3& v) {
    out.push_back(&v.x);
    out.push_back(&v.y);
    out.push_back(&v.z);
}

// Every double of a covered part of the state, so that each can be changed
// in turn: a hash that stopped short of an array's end, or skipped a
// coordinate, misses one of them.
struct Part {
    std::string name;
    std::function<std::vector<double*>(ProgramState&)> doubles;
};

Part nodeArray(const std::string& name, std::vector<Vec3> ProgramState::*array) {
    return {name, [array](ProgramState& s) {
                std::vector<double*> out;
                for (Vec3& v : s.*array)
                    addCoordinates(out, v);
                return out;
            }};
}

TEST(StateHash, EveryBitOfEveryCoveredValueChangesItToAHashOfItsOwn) {
    const std::vector<Part> parts = {
        nodeArray("positions", &ProgramState::positions),
        nodeArray("previousPositions", &ProgramState::previousPositions),
        nodeArray("velocities", &ProgramState::velocities),
        nodeArray("normals", &ProgramState::normals),
        nodeArray("binormals", &ProgramState::binormals),
        {"dragTarget, grabPoint",
         [](ProgramState& s) {
             std::vector<double*> out;
             addCoordinates(out, s.dragTarget);
             addCoordinates(out, s.grabPoint);
             return out;
         }},
        {"camera",
         [](ProgramState& s) {
             std::vector<double*> out = {&s.cameraTheta, &s.cameraPhi, &s.cameraRadius};
             addCoordinates(out, s.cameraEye);
             return out;
         }},
    };
    const uint64_t base = hashAfter([](ProgramState&) {});
    std::set<uint64_t> seen = {base};
    size_t changes = 0;
    for (const Part& part : parts) {
        ProgramState state = fixedState();
        const size_t count = part.doubles(state).size();
        ASSERT_GT(count, 0u) << part.name;
        for (size_t k = 0; k < count; ++k)
            for (double to : {1e300, -1e300}) {
                // The last bit, either way: a hash that dropped low bits, or
                // let two changes cancel, gives some of them one value.
                const uint64_t h = hashAfter([&](ProgramState& s) {
                    double* value = part.doubles(s)[k];
                    *value = std::nextafter(*value, to);
                });
                ++changes;
                EXPECT_TRUE(seen.insert(h).second)
                    << part.name << " value " << k << " toward " << to;
            }
    }
    EXPECT_EQ(seen.size(), changes + 1);
}

TEST(StateHash, PickStateOrderAndPlaceCountToo) {
    const std::vector<std::pair<std::string, Change>> changes = {
        {"pickedIndex", [](ProgramState& s) { s.pickedIndex = 65; }},
        {"pickedIndex none", [](ProgramState& s) { s.pickedIndex = -1; }},
        {"dragging", [](ProgramState& s) { s.dragging = true; }},
        // The same values in other places: which node, which array, which
        // point.
        {"two nodes swapped", [](ProgramState& s) { std::swap(s.positions[3], s.positions[100]); }},
        {"positions and previous positions swapped",
         [](ProgramState& s) { std::swap(s.positions, s.previousPositions); }},
        {"grab point and drag target swapped",
         [](ProgramState& s) { std::swap(s.grabPoint, s.dragTarget); }},
        {"theta and phi swapped", [](ProgramState& s) { std::swap(s.cameraTheta, s.cameraPhi); }},
    };
    const uint64_t base = hashAfter([](ProgramState&) {});
    // The values alone decide it: the same state built again, elsewhere in
    // memory, hashes the same.
    EXPECT_EQ(hashAfter([](ProgramState&) {}), base);
    for (const auto& [what, change] : changes)
        EXPECT_NE(hashAfter(change), base) << what;
}

// Each field of the list changed alone: the hash follows exactly the ones
// marked hashed.
TEST(StateHash, CoversTheListedFieldsMarkedHashedAndNoOther) {
    const uint64_t base = stateHash(fixedState());
    for (size_t k = 0;; ++k) {
        ProgramState state = fixedState();
        size_t index = 0;
        StateField changed{nullptr, Hashed::no};
        visitProgramState(
            [&](StateField field, auto& value) {
                if (index++ != k)
                    return;
                changeField(value);
                changed = field;
            },
            state);
        if (changed.text == nullptr)
            break;
        EXPECT_EQ(stateHash(state) != base, changed.hashed == Hashed::yes) << changed.text;
    }
}

} // namespace
