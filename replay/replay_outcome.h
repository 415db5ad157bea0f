#pragma once

#include <string>

#include "replay/replay.h"

// What a finished replay came to, as one clause (lower case, no full stop),
// for the replay tool and the page alike:
//   "replayed 3000 frames: the same rope"
//   "differs from the recording at frame 120"
//   "the recording was made by another version of Strandix, whose rope moves
//    differently: here it parts from the recording at frame 120"
// The last when the recording names a rope (rope_digest.h) other than this
// program's: then a difference is expected, not a fault. A replay that comes
// out the same is the same rope, whatever the recording names.
std::string replayOutcome(const Replay& replay);

// The clause of a replay of a recording made by `rope` that first differs at
// `frame`.
std::string differsClause(uint32_t rope, int32_t frame);
