#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/recording.h"

// The form for people and tests, one item a line:
//
//   strandix recording 2
//   schema 1
//   rope 0xf686850d
//   frames 3000
//   event 200 passive 394 304
//   event 201 press left 394 304
//   hash 60 0x89983690dcbfd237
//
// Events are "event FRAME KIND [BUTTON] X Y" (kind press, release, motion or
// passive; button left, middle or right, for press and release), hashes
// "hash FRAME 0xHEX" at hashFrames(frames). The rope line (rope_digest.h) is
// in version 2 only: version 1 has none. Lines starting with # are comments.

bool looksLikeRecordingText(const uint8_t* data, size_t size);

std::string formatRecordingText(const Recording& recording);

RecordingProblem parseRecordingText(const std::string& text, Recording& out);
