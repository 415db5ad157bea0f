#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/orbit_camera.h"
#include "app/state_hash.h"
#include "sim/rope_scene.h"

namespace {

struct Change {
    std::string field;
    std::function<void(RopeScene&, OrbitCamera&)> apply;
};

// The smallest change each field can take: one bit of a double, one step of
// an index, the flag flipped.
double nextUp(double v) {
    return std::nextafter(v, 1e300);
}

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

uint64_t hashAfter(const std::function<void(RopeScene&, OrbitCamera&)>& apply) {
    RopeScene scene;
    OrbitCamera camera;
    setUp(scene, camera);
    apply(scene, camera);
    return stateHash(scene, camera);
}

TEST(StateHash, EveryFieldThatDecidesTheNextFramesChangesIt) {
    const std::vector<Change> changes = {
        {"positions",
         [](RopeScene& s, OrbitCamera&) { s.positions[17].y = nextUp(s.positions[17].y); }},
        {"previousPositions",
         [](RopeScene& s, OrbitCamera&) {
             s.previousPositions[0].x = nextUp(s.previousPositions[0].x);
         }},
        {"velocities",
         [](RopeScene& s, OrbitCamera&) { s.velocities[127].z = nextUp(s.velocities[127].z); }},
        {"normals", [](RopeScene& s, OrbitCamera&) { s.normals[5].x = nextUp(s.normals[5].x); }},
        {"binormals",
         [](RopeScene& s, OrbitCamera&) { s.binormals[6].z = nextUp(s.binormals[6].z); }},
        {"dragTarget", [](RopeScene& s, OrbitCamera&) { s.dragTarget.z = nextUp(s.dragTarget.z); }},
        {"grabPoint", [](RopeScene& s, OrbitCamera&) { s.grabPoint.x = nextUp(s.grabPoint.x); }},
        {"pickedIndex", [](RopeScene& s, OrbitCamera&) { s.pickedIndex = 65; }},
        {"pickedIndex none", [](RopeScene& s, OrbitCamera&) { s.pickedIndex = -1; }},
        {"dragging", [](RopeScene& s, OrbitCamera&) { s.dragging = true; }},
        {"theta", [](RopeScene&, OrbitCamera& c) { c.theta = nextUp(c.theta); }},
        {"phi", [](RopeScene&, OrbitCamera& c) { c.phi = nextUp(c.phi); }},
        {"radius", [](RopeScene&, OrbitCamera& c) { c.radius = nextUp(c.radius); }},
        {"eye", [](RopeScene&, OrbitCamera& c) { c.eye.y = nextUp(c.eye.y); }},
    };

    const uint64_t base = hashAfter([](RopeScene&, OrbitCamera&) {});
    EXPECT_EQ(hashAfter([](RopeScene&, OrbitCamera&) {}), base) << "one state, one hash";
    for (const Change& change : changes)
        EXPECT_NE(hashAfter(change.apply), base) << change.field;
}

} // namespace
