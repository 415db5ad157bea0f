/*
 * Words the result of a replay, choosing by whether a hash differed and, if one did, by whether
 * the recording names a rope other than this program's.
 */
#include "replay/replay_outcome.h"

#include "replay/rope_digest.h"

namespace {

// The recording names a rope, and not this program's.
bool anotherRope(uint32_t rope) {
    // An unknown rope does not count as another one, so its difference gets the plain wording.
    return rope != UNKNOWN_ROPE && rope != ROPE_DIGEST;
}

} // namespace

std::string replayOutcome(const Replay& replay) {
    if (replay.differsAt < 0)
        return "replayed " + std::to_string(replay.frame) + " frames: the same rope";
    return differsClause(replay.recording->rope, replay.differsAt);
}

std::string differsClause(uint32_t rope, int32_t differsAt) {
    const std::string frame = std::to_string(differsAt);
    if (anotherRope(rope))
        return "the recording was made by another version of Strandix, whose rope moves "
               "differently: here it parts from the recording at frame " +
               frame;
    return "differs from the recording at frame " + frame;
}
