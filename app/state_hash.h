#pragma once

#include <cstdint>

#include "app/program_state.h"

// A 64-bit fingerprint (FNV-1a) of everything that decides the next frames,
// so that two runs that agree here agree to the last bit, and a replay that
// strays is caught at the first kept frame after it. It covers the fields
// of the program's state marked hashed (app/program_state.h: the rope's
// per-node arrays, the pick state, the camera), in the list's order. Each
// value's bytes are taken least significant first whatever the machine's
// byte order, node by node in order, so a value moved elsewhere changes it
// too. Changing what is covered changes every kept hash: raise
// STATE_HASH_SCHEMA (replay/recording.h).
uint64_t stateHash(const ProgramState& state);

// The running program's (app/globals.h).
uint64_t stateHash();
