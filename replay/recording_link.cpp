#include "replay/recording_link.h"

#include "replay/recording_binary.h"

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const char PREFIX[] = "r=";

int digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

// What follows "r=", or npos when the link is no recording's.
size_t payloadStart(const std::string& link) {
    const size_t hash = link.find('#');
    const size_t start = hash == std::string::npos ? 0 : hash + 1;
    return link.compare(start, sizeof PREFIX - 1, PREFIX) == 0 ? start + sizeof PREFIX - 1
                                                               : std::string::npos;
}

} // namespace

std::string base64urlEncode(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size * 4 + 2) / 3);
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t n = uint32_t(data[i]) << 16 |
                           (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
        const size_t chars = size - i >= 3 ? 4 : size - i + 1;
        for (size_t k = 0; k < chars; ++k)
            out += ALPHABET[(n >> (18 - 6 * k)) & 63];
    }
    return out;
}

bool base64urlDecode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 4 == 1)
        return false;
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int d = digit(c);
        if (d < 0)
            return false;
        bits = bits << 6 | uint32_t(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
            bits &= (1u << count) - 1;
        }
    }
    return true;
}

std::string recordingLinkFragment(const Recording& recording) {
    const std::vector<uint8_t> bytes = encodeRecording(recording);
    return PREFIX + base64urlEncode(bytes.data(), bytes.size());
}

bool isRecordingLink(const std::string& link) {
    return payloadStart(link) != std::string::npos;
}

RecordingProblem readRecordingLink(const std::string& link, Recording& out) {
    out = Recording{};
    const size_t start = payloadStart(link);
    if (start == std::string::npos)
        return {RecordingError::Foreign, "the link holds no Strandix recording"};
    const size_t length = link.size() - start;
    if (length > MAX_LINK_CHARACTERS)
        return {RecordingError::Oversized,
                "the link's recording is longer than the " + std::to_string(MAX_LINK_CHARACTERS) +
                    " characters (" + std::to_string(MAX_RECORDING_BYTES) +
                    " bytes) that are read"};
    std::vector<uint8_t> bytes;
    if (!base64urlDecode(link.substr(start), bytes)) {
        if (length % 4 == 1)
            return {RecordingError::Truncated, "the link's recording is truncated mid-character"};
        return {RecordingError::Corrupt,
                "the link's recording has characters that base64url does not use"};
    }
    return decodeRecording(bytes.data(), bytes.size(), out);
}
