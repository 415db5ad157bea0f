#include "app/state_hash.h"

#include <cstddef>
#include <vector>

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

uint64_t mixBytes(uint64_t h, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= FNV_PRIME;
    }
    return h;
}

// Coordinate by coordinate, so padding could never enter the hash.
uint64_t mixVec(uint64_t h, const Vec3& v) {
    h = mixBytes(h, &v.x, sizeof v.x);
    h = mixBytes(h, &v.y, sizeof v.y);
    return mixBytes(h, &v.z, sizeof v.z);
}

uint64_t mixArray(uint64_t h, const std::vector<Vec3>& values) {
    for (const Vec3& v : values)
        h = mixVec(h, v);
    return h;
}

uint64_t mixInt(uint64_t h, int64_t value) {
    return mixBytes(h, &value, sizeof value);
}

} // namespace

uint64_t stateHash(const RopeScene& scene, const OrbitCamera& camera) {
    uint64_t h = FNV_OFFSET;
    h = mixArray(h, scene.positions);
    h = mixArray(h, scene.previousPositions);
    h = mixArray(h, scene.velocities);
    h = mixArray(h, scene.normals);
    h = mixArray(h, scene.binormals);
    h = mixVec(h, scene.dragTarget);
    h = mixVec(h, scene.grabPoint);
    h = mixInt(h, scene.pickedIndex);
    h = mixInt(h, scene.dragging ? 1 : 0);
    h = mixBytes(h, &camera.theta, sizeof camera.theta);
    h = mixBytes(h, &camera.phi, sizeof camera.phi);
    h = mixBytes(h, &camera.radius, sizeof camera.radius);
    return mixVec(h, camera.eye);
}
