#pragma once

#include "replay/recording.h"

// The page's recording of what the visitor did, from load or the last
// restart: every input event as the program received it, on its frame, and
// the state hash every HASH_INTERVAL frames. It stops growing at the format's
// caps (MAX_FRAMES, MAX_EVENTS); what was recorded until then stays.

// Forgets everything: the program is at its start state.
void recorderRestart();
// An event the program is about to receive, at the current frame.
void recorderInput(const InputEvent& event);
// After every simulation frame.
void recorderAfterFrame();
// The session so far as a recording (the frames run, the events they saw,
// their hashes), or the part of it within the caps.
Recording recorderSnapshot();
// True once the caps stopped the recording.
bool recorderFull();
