#include "web/session_recorder.h"

#include "app/globals.h"
#include "app/state_hash.h"

namespace {

Recording empty() {
    Recording r;
    r.schema = STATE_HASH_SCHEMA;
    return r;
}

// From load: the program's start state.
Recording recorded = empty();
bool full = false;
// The hash after the last frame, taken before input changes it (an orbit
// moves the camera between two frames). -1: not taken since that frame.
int32_t hashFrame = -1;
uint64_t hashAfterFrame = 0;

void takeHash() {
    if (hashFrame != frameCount) {
        hashFrame = frameCount;
        hashAfterFrame = stateHash(scene, camera);
    }
}

} // namespace

void recorderRestart() {
    recorded = empty();
    full = false;
    hashFrame = -1;
}

void recorderInput(const InputEvent& event) {
    if (full)
        return;
    takeHash();
    if (recorded.events.size() >= size_t(MAX_EVENTS)) {
        full = true;
        return;
    }
    recorded.events.push_back(event);
}

void recorderAfterFrame() {
    if (full)
        return;
    recorded.frames = frameCount;
    if (frameCount % HASH_INTERVAL == 0) {
        takeHash();
        recorded.hashes.push_back(hashAfterFrame);
    }
    if (frameCount >= MAX_FRAMES)
        full = true;
}

Recording recorderSnapshot() {
    Recording r = recorded;
    // Events of a frame that has not run yet belong to the next recording.
    while (!r.events.empty() && r.events.back().frame >= r.frames)
        r.events.pop_back();
    if (r.frames % HASH_INTERVAL != 0) {
        if (!full)
            takeHash();
        r.hashes.push_back(hashFrame == r.frames ? hashAfterFrame : 0);
    }
    return r;
}

bool recorderFull() {
    return full;
}
