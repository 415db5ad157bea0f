#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/rope_digest.h"
#include "app/view.h"

// A session of the program as data: the input events it saw, on the frame
// each reached it, and the state hash (app/state_hash.h) at fixed frames.
// Replayed from the start state through the program's own path it must give
// the same hashes on every build, CPU and browser engine.

// What each event was, to the program's mouse callbacks.
enum class EventKind : uint8_t { Press, Release, Motion, Passive };

// The program's mouse buttons, as its callbacks number them (GLUT's values).
constexpr int BUTTON_LEFT = 0;
constexpr int BUTTON_MIDDLE = 1;
constexpr int BUTTON_RIGHT = 2;

struct InputEvent {
    int32_t frame; // delivered when this many frames had run, before the next display pass
    EventKind kind;
    int32_t button; // BUTTON_*, for Press and Release; 0 otherwise
    int32_t x, y;   // in the program's window (app/view.h), from its top left
};

struct Recording {
    uint32_t schema = 0;            // which state hash the hashes are (STATE_HASH_SCHEMA)
    uint32_t rope = ROPE_DIGEST;    // which rope made it; UNKNOWN_ROPE in older recordings
    int32_t frames = 0;             // frames run from the start state
    std::vector<InputEvent> events; // by frame; events of one frame in their order
    std::vector<uint64_t> hashes;   // one per hashFrames(frames) entry
};

// The state hash this program computes: raised when stateHash's meaning
// changes, so that older recordings are named as such rather than failing.
constexpr uint32_t STATE_HASH_SCHEMA = 1;

// A hash is kept after every HASH_INTERVAL frames and after the last one.
constexpr int32_t HASH_INTERVAL = 60;
// The frames whose hash a recording of `frames` frames keeps, in order.
std::vector<int32_t> hashFrames(int32_t frames);

// What a reader accepts. Replayed at full speed natively the longest takes
// about half a minute; the memory of the largest is a few megabytes.
constexpr int32_t MAX_FRAMES = 216000; // an hour at 60 frames a second
constexpr int32_t MAX_EVENTS = 500000;
constexpr size_t MAX_RECORDING_BYTES = 1 << 20;
// Coordinates reach one window beyond each side (a drag may leave the
// window); the browser layer keeps the pointer within them.
constexpr int32_t MIN_X = -WINDOW_WIDTH, MAX_X = 2 * WINDOW_WIDTH - 1;
constexpr int32_t MIN_Y = -WINDOW_HEIGHT, MAX_Y = 2 * WINDOW_HEIGHT - 1;

// Why a recording was refused. Each comes with a clause in words.
enum class RecordingError {
    None,
    Foreign,      // not a recording at all
    OtherVersion, // a format version this reader does not know
    OtherProgram, // the hashes are of another state hash schema
    Truncated,
    Corrupt,
    Oversized,
    OutOfOrder,
    OutOfRange,
};

struct RecordingProblem {
    RecordingError error = RecordingError::None;
    std::string what; // a clause, lower case, no full stop: "the recording is truncated ..."
};

// The problem with a recording's content (caps, order, ranges, hash count),
// or none.
RecordingProblem checkRecording(const Recording& recording);

// Any form of a recording (binary or text, told apart by their first bytes)
// into `out`, checked. Never reads past `size`; refuses a recording past the
// caps before allocating for it.
RecordingProblem readRecording(const uint8_t* data, size_t size, Recording& out);
