/*
 * Grows, cuts and converts a SessionTrack whose events stay ordered by frame and whose interval
 * hashes have no gaps, so a frame number leads straight to either. During play, trackInput takes
 * the events of the coming frame and trackFrame then counts that frame. trackKeepEndHash must run
 * before the track is exported at a frame off the interval. Once full is set, trackInput and
 * trackFrame do nothing until cutTrack clears it.
 */
#include "session/session_track.h"

#include <algorithm>

SessionTrack trackFromRecording(const Recording& r) {
    SessionTrack t;
    t.frames = r.frames;
    t.events = r.events;
    const std::vector<int32_t> frames = hashFrames(r.frames);
    for (size_t k = 0; k < frames.size() && k < r.hashes.size(); ++k) {
        if (frames[k] % HASH_INTERVAL == 0) {
            t.intervalHashes.push_back(r.hashes[k]);
        } else {
            t.hasEndHash = true;
            t.endHash = r.hashes[k];
        }
    }
    return t;
}

size_t firstEventOf(const SessionTrack& t, int32_t frame) {
    // The binary search needs events sorted by frame; trackInput appends without checking that.
    return size_t(std::lower_bound(t.events.begin(), t.events.end(), frame,
                                   [](const InputEvent& e, int32_t f) { return e.frame < f; }) -
                  t.events.begin());
}

bool keptHash(const SessionTrack& t, int32_t frame, uint64_t& hash) {
    if (frame <= 0 || frame > t.frames)
        return false;
    if (frame % HASH_INTERVAL == 0) {
        const size_t k = size_t(frame / HASH_INTERVAL) - 1;
        if (k >= t.intervalHashes.size())
            return false;
        hash = t.intervalHashes[k];
        return true;
    }
    if (frame == t.frames && t.hasEndHash) {
        hash = t.endHash;
        return true;
    }
    return false;
}

void trackInput(SessionTrack& t, const InputEvent& event) {
    if (t.full)
        return;
    if (t.events.size() >= size_t(MAX_EVENTS)) {
        // A dropped event must also stop the frame count: later frames kept without it would not
        // replay to their hashes.
        t.full = true;
        return;
    }
    t.events.push_back(event);
}

void trackFrame(SessionTrack& t, uint64_t hashAfter) {
    if (t.full)
        return;
    ++t.frames;
    // The end hash belonged to the previous last frame.
    t.hasEndHash = false;
    if (t.frames % HASH_INTERVAL == 0)
        t.intervalHashes.push_back(hashAfter);
    if (t.frames >= MAX_FRAMES)
        t.full = true;
}

void trackKeepEndHash(SessionTrack& t, uint64_t hash) {
    if (t.frames % HASH_INTERVAL != 0) {
        t.hasEndHash = true;
        t.endHash = hash;
    }
}

void cutTrack(SessionTrack& t, int32_t frame) {
    frame = std::max(0, std::min(frame, t.frames));
    // Events waiting at the cut frame go too, even when the cut is at the end and no frame is
    // lost.
    t.events.resize(firstEventOf(t, frame));
    t.intervalHashes.resize(std::min(t.intervalHashes.size(), size_t(frame / HASH_INTERVAL)));
    if (frame < t.frames)
        t.hasEndHash = false;
    t.frames = frame;
    t.full = false;
}

Recording trackRecording(const SessionTrack& t) {
    Recording r;
    r.schema = STATE_HASH_SCHEMA;
    r.frames = t.frames;
    r.events.assign(t.events.begin(), t.events.begin() + long(firstEventOf(t, t.frames)));
    r.hashes = t.intervalHashes;
    if (t.frames % HASH_INTERVAL != 0)
        r.hashes.push_back(t.hasEndHash ? t.endHash : 0);
    return r;
}
