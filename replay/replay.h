#pragma once

#include <cstddef>
#include <cstdint>

#include "replay/recording.h"
#include "sim/step.h"

// Runs a recording through the program's own path without a window, frame
// by frame: the mouse callbacks with the frame's events, what the display
// pass does before it draws (the mouse ray, the pick-and-drag step), then
// the idle step; the hash compared after the frames the recording keeps one
// for. Works on the program's globals (app/globals.h), from the start state.

struct Replay {
    const Recording* recording = nullptr;
    int32_t frame = 0;      // frames run so far
    size_t nextEvent = 0;   // recording->events index
    size_t nextHash = 0;    // hashFrames index
    int32_t differsAt = -1; // the first kept frame whose hash differs
    uint64_t hashThere = 0; // this run's hash at differsAt
};

// The outcome of one kept frame, when a frame reached one.
struct HashCheck {
    bool reached = false;
    int32_t frame = 0;
    uint64_t hash = 0;     // this run's
    uint64_t recorded = 0; // the recording's
    bool same() const { return hash == recorded; }
};

// Puts the program in its start state and the replay at frame 0.
void startReplay(Replay& replay, const Recording& recording);

bool replayDone(const Replay& replay);

// The three parts of one frame, for callers that look between them (the
// generator of the golden recordings checks what a press grabbed):
// the events of this frame to the mouse callbacks;
void replayInput(Replay& replay);
// the display pass's ray and pick-and-drag step, without drawing;
void replayDisplayLogic();
// the idle step (at the given vector level, or the one dispatch picks), then
// replayAfterFrame.
HashCheck replayIdle(Replay& replay, const SubstepPasses* passes = nullptr);
// The frame counted, and the hash compared if the recording keeps one after
// it: for callers that ran the frame themselves (the page, drawing it).
HashCheck replayAfterFrame(Replay& replay);

// All three.
HashCheck replayFrame(Replay& replay, const SubstepPasses* passes = nullptr);

// Delivers one event to the program's mouse callbacks. The browser layer's
// paced replay and recorder call it too.
void deliverEvent(const InputEvent& event);
