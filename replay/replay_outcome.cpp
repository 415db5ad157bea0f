#include "replay/replay_outcome.h"

#include "replay/rope_digest.h"

bool fromAnotherRope(const Recording& recording) {
    return recording.rope != UNKNOWN_ROPE && recording.rope != ROPE_DIGEST;
}

std::string replayOutcome(const Replay& replay) {
    const Recording& r = *replay.recording;
    if (replay.differsAt < 0)
        return "replayed " + std::to_string(replay.frame) + " frames: the same rope";
    const std::string frame = std::to_string(replay.differsAt);
    if (fromAnotherRope(r))
        return "the recording was made by another version of Strandix, whose rope moves "
               "differently: here it parts from the recording at frame " +
               frame;
    return "differs from the recording at frame " + frame;
}
