// The recording reader on any bytes, as a file (binary or text) and as a
// link: it must refuse or accept without a crash, a hang or memory past the
// caps, and what it accepts must come back the same from its compact form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay/recording.h"
#include "replay/recording_binary.h"
#include "replay/recording_link.h"

namespace {

void roundTrip(const Recording& r) {
    const std::vector<uint8_t> bytes = encodeRecording(r);
    Recording back;
    if (readRecording(bytes.data(), bytes.size(), back).error != RecordingError::None ||
        encodeRecording(back) != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recording r;
    if (readRecording(data, size, r).error == RecordingError::None)
        roundTrip(r);
    const std::string link = "#r=" + std::string(reinterpret_cast<const char*>(data), size);
    if (readRecordingLink(link, r).error == RecordingError::None)
        roundTrip(r);
    return 0;
}
