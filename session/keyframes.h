#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/program_state.h"

// The states a session keeps to seek back: the program's whole state after
// every `spacing` frames, within a memory budget. When the budget is full the
// spacing doubles and every other kept state goes, so the longest session the
// format allows fits, and a seek replays fewer than `spacing` frames from the
// kept state before it.

// The memory the kept states may take, and the spacing a session starts with.
constexpr size_t KEYFRAME_BUDGET_BYTES = size_t(8) << 20;
constexpr int32_t FIRST_KEYFRAME_SPACING = 16;

// How many states the budget holds.
size_t keyframeCapacity();

struct Keyframes {
    int32_t spacing = FIRST_KEYFRAME_SPACING;
    size_t capacity = keyframeCapacity();
    std::vector<ProgramState> kept; // by frame
};

// Forgets every kept state and the grown spacing.
void clearKeyframes(Keyframes& keyframes);
// After a frame (and before its input): keeps the program's state when the
// frame count is a multiple of the spacing and newer than the last kept one.
void offerKeyframe(Keyframes& keyframes);
// The kept state of the latest frame at or before `frame`, or null.
const ProgramState* keyframeAtOrBefore(const Keyframes& keyframes, int32_t frame);
// Forgets the states after `frame` (what led to them has changed).
void dropKeyframesAfter(Keyframes& keyframes, int32_t frame);
