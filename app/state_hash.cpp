#include "app/state_hash.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

// The eight bytes of a 64-bit value, least significant first: the order they
// have in memory on a little-endian machine, where the kept values were
// made, so a big-endian machine hashes the same rope to the same value.
uint64_t mixWord(uint64_t h, uint64_t word) {
    for (int byte = 0; byte < 8; ++byte) {
        h ^= (word >> (8 * byte)) & 0xff;
        h *= FNV_PRIME;
    }
    return h;
}

uint64_t mixDouble(uint64_t h, double value) {
    static_assert(sizeof(double) == sizeof(uint64_t), "double must be 64 bits");
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return mixWord(h, bits);
}

// Coordinate by coordinate, so padding could never enter the hash.
uint64_t mixVec(uint64_t h, const Vec3& v) {
    h = mixDouble(h, v.x);
    h = mixDouble(h, v.y);
    return mixDouble(h, v.z);
}

uint64_t mixArray(uint64_t h, const std::vector<Vec3>& values) {
    for (const Vec3& v : values)
        h = mixVec(h, v);
    return h;
}

uint64_t mixInt(uint64_t h, int64_t value) {
    return mixWord(h, static_cast<uint64_t>(value));
}

// Each kind of field the list holds.
uint64_t mix(uint64_t h, const std::vector<Vec3>& values) {
    return mixArray(h, values);
}
uint64_t mix(uint64_t h, const Vec3& v) {
    return mixVec(h, v);
}
uint64_t mix(uint64_t h, double value) {
    return mixDouble(h, value);
}
uint64_t mix(uint64_t h, int value) {
    return mixInt(h, value);
}
uint64_t mix(uint64_t h, bool value) {
    return mixInt(h, value ? 1 : 0);
}

template <class State> uint64_t hashOf(const State& state) {
    uint64_t h = FNV_OFFSET;
    visitProgramState(
        [&](StateField field, const auto& value) {
            if (field.hashed == Hashed::yes)
                h = mix(h, value);
        },
        state);
    return h;
}

} // namespace

uint64_t stateHash(const ProgramState& state) {
    return hashOf(state);
}

uint64_t stateHash() {
    return hashOf(liveProgramState());
}
