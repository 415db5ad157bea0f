#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/recording.h"

// A link that replays a session carries it in its fragment: "r=" and the
// compact form (recording_binary.h) in base64url without padding.

// The longest fragment payload read: MAX_RECORDING_BYTES in base64url.
constexpr size_t MAX_LINK_CHARACTERS = (MAX_RECORDING_BYTES * 4 + 2) / 3;

std::string base64urlEncode(const uint8_t* data, size_t size);
// False on a character outside the alphabet or a length no encoding has.
bool base64urlDecode(const std::string& text, std::vector<uint8_t>& out);

// "r=..." (without the '#').
std::string recordingLinkFragment(const Recording& recording);

// True when `link` (a whole address, "#r=...", or "r=...") is meant as a
// recording, whether or not it reads.
bool isRecordingLink(const std::string& link);

// The recording a link carries, checked.
RecordingProblem readRecordingLink(const std::string& link, Recording& out);
