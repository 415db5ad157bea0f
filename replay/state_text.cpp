#include "replay/state_text.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "app/globals.h"
#include "app/state_hash.h"

namespace {

// %.17g: enough digits for any double to read back exactly.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string vec(const Vec3& v) {
    return number(v.x) + " " + number(v.y) + " " + number(v.z);
}

void addArray(std::string& out, const char* name, const std::vector<Vec3>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        out += std::string(name) + " " + std::to_string(i) + " " + vec(values[i]) + "\n";
}

} // namespace

std::string formatStateText() {
    char hash[24];
    std::snprintf(hash, sizeof hash, "0x%016" PRIx64, stateHash(scene, camera));
    std::string out = "frame " + std::to_string(frameCount) + "\nhash " + hash + "\n";
    out += "camera " + number(camera.theta) + " " + number(camera.phi) + " " +
           number(camera.radius) + "\n";
    out += "eye " + vec(camera.eye) + "\n";
    out += "pick " + std::to_string(scene.pickedIndex) + " dragging " +
           (scene.dragging ? "1" : "0") + "\n";
    out += "grab " + vec(scene.grabPoint) + "\n";
    out += "target " + vec(scene.dragTarget) + "\n";
    out += "mouse " + std::to_string(mouseX) + " " + std::to_string(mouseY) + " orbit " +
           std::to_string(orbiting) + " from " + std::to_string(lastDragX) + " " +
           std::to_string(lastDragY) + "\n";
    out += "pass-sign " + std::to_string(passSign) + "\n";
    addArray(out, "position", scene.positions);
    addArray(out, "previous", scene.previousPositions);
    addArray(out, "velocity", scene.velocities);
    addArray(out, "normal", scene.normals);
    addArray(out, "binormal", scene.binormals);
    return out;
}
