#pragma once

#include <cstdint>

// Which rope this program makes: a digest of the golden sessions' kept state
// hashes (tests/golden/state_hashes.txt; FNV-1a, 32 bits, over each kept
// hash's eight bytes, least significant first, in the file's order). Any
// change to the simulation's results changes a kept hash and so this value;
// a quick test (golden_tests, RopeDigest) fails until it is raised here.
// A recording carries the digest of the program that made it, so a replay
// that parts from it can say whether the rope itself is another one.
constexpr uint32_t ROPE_DIGEST = 0xf686850du;

// What a recording from before the digest was written says: not known.
constexpr uint32_t UNKNOWN_ROPE = 0;
static_assert(ROPE_DIGEST != UNKNOWN_ROPE, "a rope's digest must say which rope it is");
