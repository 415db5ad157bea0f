#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/orbit_camera.h"
#include "app/state_hash.h"
#include "sim/rope_scene.h"

namespace {

// One fixed state: the rope's start shape, a picked node, a camera off its
// start angles.
void setUp(RopeScene& scene, OrbitCamera& camera) {
    scene.initShape();
    scene.pickedIndex = 64;
    scene.dragging = false;
    scene.grabPoint = Vec3(1.0, 2.0, 3.0);
    scene.dragTarget = Vec3(4.0, 5.0, 6.0);
    camera = OrbitCamera{};
    camera.theta = 0.5;
    camera.phi = 1.0;
    camera.updateEye();
}

using Change = std::function<void(RopeScene&, OrbitCamera&)>;

uint64_t hashAfter(const Change& change) {
    RopeScene scene;
    OrbitCamera camera;
    setUp(scene, camera);
    change(scene, camera);
    return stateHash(scene, camera);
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
    std::function<std::vector<double*>(RopeScene&, OrbitCamera&)> doubles;
};

Part nodeArray(const std::string& name, std::vector<Vec3> RopeScene::*array) {
    return {name, [array](RopeScene& s, OrbitCamera&) {
                std::vector<double*> out;
                for (Vec3& v : s.*array)
                    addCoordinates(out, v);
                return out;
            }};
}

TEST(StateHash, EveryBitOfEveryCoveredValueChangesItToAHashOfItsOwn) {
    const std::vector<Part> parts = {
        nodeArray("positions", &RopeScene::positions),
        nodeArray("previousPositions", &RopeScene::previousPositions),
        nodeArray("velocities", &RopeScene::velocities),
        nodeArray("normals", &RopeScene::normals),
        nodeArray("binormals", &RopeScene::binormals),
        {"dragTarget, grabPoint",
         [](RopeScene& s, OrbitCamera&) {
             std::vector<double*> out;
             addCoordinates(out, s.dragTarget);
             addCoordinates(out, s.grabPoint);
             return out;
         }},
        {"camera",
         [](RopeScene&, OrbitCamera& c) {
             std::vector<double*> out = {&c.theta, &c.phi, &c.radius};
             addCoordinates(out, c.eye);
             return out;
         }},
    };
    const uint64_t base = hashAfter([](RopeScene&, OrbitCamera&) {});
    std::set<uint64_t> seen = {base};
    size_t changes = 0;
    for (const Part& part : parts) {
        RopeScene scene;
        OrbitCamera camera;
        setUp(scene, camera);
        const size_t count = part.doubles(scene, camera).size();
        ASSERT_GT(count, 0u) << part.name;
        for (size_t k = 0; k < count; ++k)
            for (double to : {1e300, -1e300}) {
                // The last bit, either way: a hash that dropped low bits, or
                // let two changes cancel, gives some of them one value.
                const uint64_t h = hashAfter([&](RopeScene& s, OrbitCamera& c) {
                    double* value = part.doubles(s, c)[k];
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
        {"pickedIndex", [](RopeScene& s, OrbitCamera&) { s.pickedIndex = 65; }},
        {"pickedIndex none", [](RopeScene& s, OrbitCamera&) { s.pickedIndex = -1; }},
        {"dragging", [](RopeScene& s, OrbitCamera&) { s.dragging = true; }},
        // The same values in other places: which node, which array, which
        // point.
        {"two nodes swapped",
         [](RopeScene& s, OrbitCamera&) { std::swap(s.positions[3], s.positions[100]); }},
        {"positions and previous positions swapped",
         [](RopeScene& s, OrbitCamera&) { std::swap(s.positions, s.previousPositions); }},
        {"grab point and drag target swapped",
         [](RopeScene& s, OrbitCamera&) { std::swap(s.grabPoint, s.dragTarget); }},
        {"theta and phi swapped", [](RopeScene&, OrbitCamera& c) { std::swap(c.theta, c.phi); }},
    };
    const uint64_t base = hashAfter([](RopeScene&, OrbitCamera&) {});
    // The values alone decide it: the same state built again, elsewhere in
    // memory, hashes the same.
    EXPECT_EQ(hashAfter([](RopeScene&, OrbitCamera&) {}), base);
    for (const auto& [what, change] : changes)
        EXPECT_NE(hashAfter(change), base) << what;
}

} // namespace
