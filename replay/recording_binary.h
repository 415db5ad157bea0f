#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/recording.h"

// The compact form, the one links and files carry. Every multi-byte number is
// written byte by byte, least significant first, so no host's byte order,
// word width or char signedness enters it:
//
//   "STRX"                  magic
//   varint version          RECORDING_FORMAT_VERSION
//   varint length           bytes from after the checksum to the end
//   4 bytes checksum        FNV-1a (32 bit) of those bytes
//   varint schema
//   4 bytes rope            ROPE_DIGEST of the program that wrote it (version 2 on)
//   varint frames, event count
//   events                  a tag byte each, then what the tag asks for
//   8 bytes per hash        at hashFrames(frames)
//
// An event's tag: bits 0-1 its kind. A press or release: bits 2-3 the
// button, 4-5 how its position is given, 6-7 its frame's step from the event
// before (0 to 2, or 3: a zigzag varint follows, whose sign can say the
// events are out of order). A motion: bits 2-3 the step, 4-7 how its position
// is given. The position is predicted (recording_binary.cpp: a motion goes on
// at the mean of the last two motions' steps, anything else stays where the
// pointer was) and what the prediction missed by follows: for a press or
// release form 0 nothing, 1 one byte of two zigzag nibbles (x low), 2 two
// zigzag varints; for a motion 0 to 8 a miss of at most a pixel each way,
// (code % 3 - 1, code / 3 - 1), 9 the byte of nibbles, 10 the varints.
// Varints are LEB128, at most 10 bytes. A 30-second drag at a motion a frame
// takes about 1.4 bytes a frame.

constexpr uint32_t RECORDING_FORMAT_VERSION = 2;
// Without the rope's digest: links shared before it was written still read,
// and a recording whose rope is not known is written this way.
constexpr uint32_t RECORDING_FORMAT_WITHOUT_ROPE = 1;

// The versions a reader takes, in words: "versions 1 and 2".
std::string readableFormatVersions();

// The version a recording is written in.
uint32_t formatVersionOf(const Recording& recording);

bool looksLikeBinaryRecording(const uint8_t* data, size_t size);

// Writes what it is given, checked or not (tests write bad recordings with it).
std::vector<uint8_t> encodeRecording(const Recording& recording);

RecordingProblem decodeRecording(const uint8_t* data, size_t size, Recording& out);
