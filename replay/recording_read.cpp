// Any form of a recording, told apart by its first bytes. Apart from the
// codecs so that a program that reads only the compact form (the page) does
// not carry the text reader.
#include "replay/recording.h"
#include "replay/recording_binary.h"
#include "replay/recording_text.h"

RecordingProblem readRecording(const uint8_t* data, size_t size, Recording& out) {
    out = Recording{};
    if (size > MAX_RECORDING_BYTES)
        return {RecordingError::Oversized, "the recording has " + std::to_string(size) +
                                               " bytes, and at most " +
                                               std::to_string(MAX_RECORDING_BYTES) + " are read"};
    if (looksLikeBinaryRecording(data, size))
        return decodeRecording(data, size, out);
    if (looksLikeRecordingText(data, size))
        return parseRecordingText(std::string(reinterpret_cast<const char*>(data), size), out);
    return {RecordingError::Foreign, "this is not a Strandix recording"};
}
