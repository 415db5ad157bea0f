#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/recording.h"

// The page's session as data: the input of every frame known so far and the
// state hashes kept along it. It grows at its end while the visitor plays
// (the recording of what they did); a link or a file sets it whole; taking
// over at a frame cuts it there. It stops growing at the format's caps
// (MAX_FRAMES, MAX_EVENTS); what was kept until then stays.
struct SessionTrack {
    int32_t frames = 0; // frames known from the start state
    // By frame. Events of frame `frames` reached the program before the frame
    // ran: they belong to the track, not yet to a recording of it.
    std::vector<InputEvent> events;
    // The hash after frame (k + 1) * HASH_INTERVAL, for each k.
    std::vector<uint64_t> intervalHashes;
    // The hash after frame `frames`, when that is not on the interval.
    bool hasEndHash = false;
    uint64_t endHash = 0;
    bool full = false;
};

SessionTrack trackFromRecording(const Recording& recording);

// The first event of `frame` (events.size() when it has none).
size_t firstEventOf(const SessionTrack& track, int32_t frame);

// The hash the track keeps after `frame`, if it keeps one.
bool keptHash(const SessionTrack& track, int32_t frame, uint64_t& hash);

// While the visitor plays at the end of the track: an event at frame
// `frames`, and the hash after a frame just run (`frames` + 1), taken before
// any input of the next frame.
void trackInput(SessionTrack& track, const InputEvent& event);
void trackFrame(SessionTrack& track, uint64_t hashAfter);
// Before the visitor leaves the end: the hash after its last frame.
void trackKeepEndHash(SessionTrack& track, uint64_t hash);

// Everything from `frame` on is forgotten: the visitor takes over there.
void cutTrack(SessionTrack& track, int32_t frame);

// The track as a recording: its frames, the events of those frames and the
// hashes hashFrames asks for. Needs the end hash when the last frame is not
// on the interval.
Recording trackRecording(const SessionTrack& track);
