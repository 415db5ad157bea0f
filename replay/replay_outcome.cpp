#include "replay/replay_outcome.h"

#include "replay/rope_digest.h"

bool fromAnotherRope(const Recording& recording) {
    return recording.rope != UNKNOWN_ROPE && recording.rope != ROPE_DIGEST;
}

std::string replayOutcome(const Replay& replay) {
    if (replay.differsAt < 0)
        return "replayed " + std::to_string(replay.frame) + " frames: the same rope";
    return differsClause(*replay.recording, replay.differsAt);
}

std::string differsClause(const Recording& r, int32_t differsAt) {
    const std::string frame = std::to_string(differsAt);
    if (fromAnotherRope(r))
        return "the recording was made by another version of Strandix, whose rope moves "
               "differently: here it parts from the recording at frame " +
               frame;
    return "differs from the recording at frame " + frame;
}
