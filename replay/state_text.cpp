#include "replay/state_text.h"

#include <cinttypes>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "app/program_state.h"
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

// Each kind of field the list holds, as its values on a line.
std::string values(const Vec3& v) {
    return vec(v);
}
std::string values(double v) {
    return number(v);
}
std::string values(int v) {
    return std::to_string(v);
}
std::string values(bool v) {
    return v ? "1" : "0";
}

void addArray(std::string& out, const char* name, const std::vector<Vec3>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        out += std::string(name) + " " + std::to_string(i) + " " + vec(values[i]) + "\n";
}

} // namespace

std::string formatStateText() {
    char hash[24];
    std::snprintf(hash, sizeof hash, "0x%016" PRIx64, stateHash());
    std::string out = std::string("hash ") + hash + "\n";
    const LiveProgramState state = liveProgramState();
    // The single values first, then the per-node arrays.
    visitProgramState(
        [&](StateField field, const auto& value) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::vector<Vec3>>)
                out += std::string(field.text) + " " + values(value) + "\n";
        },
        state);
    visitProgramState(
        [&](StateField field, const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::vector<Vec3>>)
                addArray(out, field.text, value);
        },
        state);
    return out;
}
