/*
 * Carries a recording in the text of a link and reads it back. Writing encodes the recording to
 * bytes, then to base64url, and adds the moment if there is one. Reading finds the payload after
 * the prefix, splits off the moment and whatever pasting left behind, limits the length before
 * decoding, and hands the bytes to decodeRecording, whose checks decide whether the recording is
 * accepted.
 */
#include "replay/recording_link.h"

#include "replay/recording_binary.h"

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const char PREFIX[] = "r=";

// The inverse of ALPHABET, and must change with it. Anything else gives -1, '=' included, so
// padding is not accepted as part of the payload.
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
    // Without a '#' the text itself must begin with the prefix, which lets a bare "r=..." through.
    const size_t hash = link.find('#');
    const size_t start = hash == std::string::npos ? 0 : hash + 1;
    return link.compare(start, sizeof PREFIX - 1, PREFIX) == 0 ? start + sizeof PREFIX - 1
                                                               : std::string::npos;
}

// What chat programs and text around a pasted link leave after it.
bool leftAfterPasting(char c) {
    static const char TRAILING[] = " \t\r\n.,;:!?)]}>'\"*";
    for (const char* t = TRAILING; *t; ++t)
        if (c == *t)
            return true;
    return false;
}

// The moment's frame: "&t=" and up to nine digits.
const char MOMENT[] = "&t=";
// Nine digits stay below 10^9 and so fit an int32_t. A tenth is left in the tail, where it makes
// the link unreadable.
constexpr size_t MOMENT_DIGITS = 9;

} // namespace

std::string base64urlEncode(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size * 4 + 2) / 3);
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t n = uint32_t(data[i]) << 16 |
                           (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
        // One leftover byte needs two characters and two need three; the absent bytes count as
        // zero bits.
        const size_t chars = size - i >= 3 ? 4 : size - i + 1;
        for (size_t k = 0; k < chars; ++k)
            out += ALPHABET[(n >> (18 - 6 * k)) & 63];
    }
    return out;
}

bool base64urlDecode(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    // One character past a group of four holds six bits, too few for a byte.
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
        // Two characters make 12 bits: the upper 8 go out and 4 wait for the next. Masking off
        // what was written keeps `bits` small.
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
            bits &= (1u << count) - 1;
        }
    }
    return true;
}

std::string recordingLinkFragment(const Recording& recording, int32_t moment) {
    const std::vector<uint8_t> bytes = encodeRecording(recording);
    std::string fragment = PREFIX + base64urlEncode(bytes.data(), bytes.size());
    if (moment >= 0)
        fragment += MOMENT + std::to_string(moment);
    return fragment;
}

bool isRecordingLink(const std::string& link) {
    return payloadStart(link) != std::string::npos;
}

RecordingProblem readRecordingLink(const std::string& link, Recording& out, int32_t* moment) {
    out = Recording{};
    if (moment)
        *moment = -1;
    const size_t start = payloadStart(link);
    if (start == std::string::npos)
        return {RecordingError::Foreign, "the link holds no Strandix recording"};
    // The recording is the run of base64url characters; after it, a moment,
    // then only what pasting leaves.
    size_t end = start;
    // Stops at the '&' of a moment, which is not in the alphabet.
    while (end < link.size() && digit(link[end]) >= 0)
        ++end;
    size_t tail = end;
    int32_t frame = -1;
    if (link.compare(tail, sizeof MOMENT - 1, MOMENT) == 0) {
        size_t digits = tail + sizeof MOMENT - 1;
        int64_t value = 0;
        size_t count = 0;
        while (digits + count < link.size() && link[digits + count] >= '0' &&
               link[digits + count] <= '9' && count < MOMENT_DIGITS)
            value = value * 10 + (link[digits + count++] - '0');
        // "&t=" with no digit after it stays in the tail, and its '&' then fails the pasting test.
        if (count > 0) {
            frame = int32_t(value);
            tail = digits + count;
        }
    }
    bool pasted = true;
    for (size_t k = tail; k < link.size() && pasted; ++k)
        pasted = leftAfterPasting(link[k]);
    // With foreign characters in the tail, everything up to the link's end counts towards the
    // limit.
    const size_t length = pasted ? end - start : link.size() - start;
    if (length > MAX_LINK_CHARACTERS)
        return {RecordingError::Oversized,
                "the link's recording is longer than the " + std::to_string(MAX_LINK_CHARACTERS) +
                    " characters (" + std::to_string(MAX_RECORDING_BYTES) +
                    " bytes) that are read"};
    std::vector<uint8_t> bytes;
    if (!pasted || !base64urlDecode(link.substr(start, end - start), bytes)) {
        // When the tail is clean, each character has already passed digit(), so only the length
        // can have made the decoding fail.
        if (pasted && length % 4 == 1)
            return {RecordingError::Truncated, "the link's recording is truncated mid-character"};
        return {RecordingError::Corrupt,
                "the link's recording has characters that base64url does not use"};
    }
    const RecordingProblem problem = decodeRecording(bytes.data(), bytes.size(), out);
    // Set only for an accepted recording; after any refusal it stays -1.
    if (moment && problem.error == RecordingError::None)
        *moment = frame;
    return problem;
}
