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

// A link to a moment adds "&t=" and a frame: the session opens paused there.
// What people's programs leave after a pasted link (white space, a full stop,
// a closing bracket) is not part of it.

// Room past the recording's characters for "&t=", a frame and what is left
// after a pasted link.
constexpr size_t LINK_TAIL_CHARACTERS = 32;

// "r=..." (without the '#'), and "&t=" with `moment` when it is not negative.
std::string recordingLinkFragment(const Recording& recording, int32_t moment = -1);

// True when `link` (a whole address, "#r=...", or "r=...") is meant as a
// recording, whether or not it reads.
bool isRecordingLink(const std::string& link);

// The recording a link carries, checked, and the frame it links to (-1: none).
RecordingProblem readRecordingLink(const std::string& link, Recording& out,
                                   int32_t* moment = nullptr);
