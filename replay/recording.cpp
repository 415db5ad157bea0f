/*
 * Works out which frames of a recording keep a state hash, and checks a recording against the
 * limits in the header. checkRecording stops at the first problem and returns it with a clause
 * naming the event or count at fault; a default problem means none was found. Its last test takes
 * the expected number of hashes from hashFrames, which the binary decoder also uses to size the
 * hash block.
 */
#include "replay/recording.h"

namespace {

std::string number(int64_t n) {
    return std::to_string(n);
}

} // namespace

// 150 frames give 60, 120 and 150; 120 give 60 and 120; zero or fewer give an empty list.
std::vector<int32_t> hashFrames(int32_t frames) {
    std::vector<int32_t> result;
    for (int32_t f = HASH_INTERVAL; f <= frames; f += HASH_INTERVAL)
        result.push_back(f);
    // A last frame that is a multiple of the interval is already in the list and must not be there
    // twice.
    if (frames > 0 && frames % HASH_INTERVAL != 0)
        result.push_back(frames);
    return result;
}

RecordingProblem checkRecording(const Recording& r) {
    if (r.schema != STATE_HASH_SCHEMA)
        return {RecordingError::OtherProgram,
                "the recording's hashes are of state hash schema " + number(r.schema) +
                    ", and this program computes schema " + number(STATE_HASH_SCHEMA)};
    if (r.frames < 0 || r.frames > MAX_FRAMES)
        return {RecordingError::Oversized, "the recording has " + number(r.frames) +
                                               " frames, and at most " + number(MAX_FRAMES) +
                                               " are replayed"};
    if (r.events.size() > size_t(MAX_EVENTS))
        return {RecordingError::Oversized, "the recording has " + number(int64_t(r.events.size())) +
                                               " input events, and at most " + number(MAX_EVENTS) +
                                               " are replayed"};
    // Starting from 0 also refuses a negative frame on the first event. Events that share a frame
    // pass.
    int32_t previous = 0;
    for (size_t k = 0; k < r.events.size(); ++k) {
        const InputEvent& e = r.events[k];
        const std::string which = "input event " + number(int64_t(k) + 1);
        if (e.frame < previous)
            return {RecordingError::OutOfOrder, which + " is at frame " + number(e.frame) +
                                                    ", before the one ahead of it (frame " +
                                                    number(previous) + ")"};
        // An event is delivered before the frame that follows it, so with 60 frames the last
        // usable value is 59, and with none no event fits.
        if (e.frame >= r.frames)
            return {RecordingError::OutOfOrder, which + " is at frame " + number(e.frame) +
                                                    ", after the recording's last frame"};
        previous = e.frame;
        if (e.x < MIN_X || e.x > MAX_X || e.y < MIN_Y || e.y > MAX_Y)
            return {RecordingError::OutOfRange,
                    which + " is at (" + number(e.x) + ", " + number(e.y) +
                        "), outside the window's " + number(WINDOW_WIDTH) + " x " +
                        number(WINDOW_HEIGHT) + " pixels and the margin around them"};
        const bool button = e.kind == EventKind::Press || e.kind == EventKind::Release;
        // Motions carry no button, so anything but 0 there is refused too.
        if (button ? (e.button < BUTTON_LEFT || e.button > BUTTON_RIGHT) : e.button != 0)
            return {RecordingError::OutOfRange, which + " names mouse button " + number(e.button)};
    }
    // Only the count is checked here, not the hash values. The cap on frames above keeps the list
    // short.
    if (r.hashes.size() != hashFrames(r.frames).size())
        return {RecordingError::Corrupt, "the recording has " + number(int64_t(r.hashes.size())) +
                                             " state hashes for " + number(r.frames) +
                                             " frames, not " +
                                             number(int64_t(hashFrames(r.frames).size()))};
    return {};
}
