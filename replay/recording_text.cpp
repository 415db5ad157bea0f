/*
 * Writes a Recording as text, one item a line, and reads such text back. The writer puts the items
 * in the order the reader demands: header, schema, rope where the version has one, frame count,
 * events, hashes. The reader walks the text once, keeps flags for what it has seen and picks a
 * branch by a line's first word, while small helpers split and convert the words and report bad
 * ones by their return value. What it read then goes through checkRecording, and a failure at
 * either stage leaves the output empty.
 */
#include "replay/recording_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "replay/recording_binary.h"

namespace {

const char HEADER[] = "strandix recording";
// The writer indexes this by the kind's number and the reader casts the index back to EventKind,
// so the order must stay that of the enum.
const char* const KINDS[] = {"press", "release", "motion", "passive"};
const char* const BUTTONS[] = {"left", "middle", "right"};

int indexOf(const std::string& word, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (word == names[i])
            return i;
    return -1;
}

// A whole decimal integer within [lo, hi], nothing else.
bool integer(const std::string& word, int64_t lo, int64_t hi, int64_t& out) {
    // Twelve characters are enough for "-2147483648" (eleven) and "4294967295" (ten), and keep v
    // far from overflowing 64 bits. Leading zeros count too, so a 7 padded to thirteen digits is
    // refused.
    if (word.empty() || word.size() > 12)
        return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size())
        return false;
    int64_t v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return false;
        v = v * 10 + (word[i] - '0');
    }
    // Set before the range is tested, so `out` means something only when the result is true.
    out = word[0] == '-' ? -v : v;
    return out >= lo && out <= hi;
}

// The text's next line from `at`, without its newline; false at the end.
// (No string streams: the browser build reads files with this, and they
// would bring the C++ locales along, a third of the page's program.)
bool nextLine(const std::string& text, size_t& at, std::string& line) {
    // A last line without a newline leaves `at` at size + 1, hence >= and not ==. A newline at the
    // very end adds no empty line after it.
    if (at >= text.size())
        return false;
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
        end = text.size();
    line.assign(text, at, end - at);
    at = end + 1;
    return true;
}

// Counting '\r' as blank lets text with CRLF line ends parse: nextLine leaves the '\r' on the line
// and words() drops it.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The line's words between white space, at most `most` of them.
std::vector<std::string> words(const std::string& line, size_t most) {
    std::vector<std::string> out;
    size_t k = 0;
    while (out.size() < most) {
        while (k < line.size() && blank(line[k]))
            ++k;
        if (k == line.size())
            break;
        const size_t start = k;
        while (k < line.size() && !blank(line[k]))
            ++k;
        out.push_back(line.substr(start, k - start));
    }
    return out;
}

// "0x" and `digits` hexadecimal digits.
bool hexNumber(const std::string& word, size_t digits, uint64_t& out) {
    // The exact length is what keeps the shifts below from losing digits: 16 of them fill the 64
    // bits, no more. A capital X is refused.
    if (word.size() != digits + 2 || word[0] != '0' || word[1] != 'x')
        return false;
    out = 0;
    for (size_t i = 2; i < word.size(); ++i) {
        const char c = word[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1f" gives 1, then 16 | 15 = 31.
        out = out << 4 | uint64_t(d);
    }
    return true;
}

} // namespace

bool looksLikeRecordingText(const uint8_t* data, size_t size) {
    const size_t n = sizeof HEADER - 1;
    // The size is tested first, so memcmp stays inside the data. The version is left to the
    // parser, which can then say what is wrong with it.
    return size >= n && std::memcmp(data, HEADER, n) == 0;
}

std::string formatRecordingText(const Recording& r) {
    const uint32_t version = formatVersionOf(r);
    std::string out = std::string(HEADER) + " " + std::to_string(version) + "\n";
    out += "schema " + std::to_string(r.schema) + "\n";
    // The parser refuses a rope line under the version without one, so the line has to follow the
    // version written above.
    if (version != RECORDING_FORMAT_WITHOUT_ROPE) {
        char line[32];
        std::snprintf(line, sizeof line, "rope 0x%08" PRIx32 "\n", r.rope);
        out += line;
    }
    out += "frames " + std::to_string(r.frames) + "\n";
    for (const InputEvent& e : r.events) {
        // The mask keeps the index within the four names whatever number the kind holds.
        out += "event " + std::to_string(e.frame) + " " + KINDS[int(e.kind) & 3];
        if (e.kind == EventKind::Press || e.kind == EventKind::Release)
            out +=
                std::string(" ") + (e.button >= 0 && e.button <= 2 ? BUTTONS[e.button] : "unknown");
        out += " " + std::to_string(e.x) + " " + std::to_string(e.y) + "\n";
    }
    // A Recording stores its hashes without their frames; the k-th belongs to the k-th entry of
    // hashFrames, here and in the parser alike.
    const std::vector<int32_t> frames = hashFrames(r.frames);
    for (size_t k = 0; k < r.hashes.size(); ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "hash %" PRId32 " 0x%016" PRIx64 "\n",
                      k < frames.size() ? frames[k] : -1, r.hashes[k]);
        out += line;
    }
    return out;
}

namespace {

RecordingProblem parseRecordingTextUnchecked(const std::string& text, Recording& out) {
    out = Recording{};
    // Refused by size before any line is split, so oversized text costs no parsing.
    if (text.size() > MAX_RECORDING_BYTES)
        return {RecordingError::Oversized, "the recording has " + std::to_string(text.size()) +
                                               " bytes, and at most " +
                                               std::to_string(MAX_RECORDING_BYTES) + " are read"};
    size_t at = 0;
    std::string line;
    int number = 0;
    // These flags enforce the order: a line that comes too early, or a second schema, rope or
    // frames line, matches no branch and ends in the last else.
    bool header = false, haveSchema = false, haveRope = false, haveFrames = false;
    bool withRope = false;
    std::vector<int32_t> frames;
    // Takes `number` by reference, so the message names the line being read. Comment and blank
    // lines are counted too, which makes it the line an editor shows.
    const auto bad = [&](const std::string& what) {
        out = Recording{};
        return RecordingProblem{RecordingError::Corrupt,
                                "line " + std::to_string(number) + " of the recording " + what};
    };
    while (nextLine(text, at, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        // The longest valid line has six words, so a limit of eight still lets the size tests
        // below notice extra ones.
        const std::vector<std::string> w = words(line, 8);
        if (w.empty())
            continue;
        int64_t a, b, c;
        if (!header) {
            if (line.compare(0, sizeof HEADER - 1, HEADER) != 0)
                return {RecordingError::Foreign, "this is not a Strandix recording"};
            // The header is itself two words, which makes the version the third, w[2].
            if (w.size() != 3 || !integer(w[2], 0, INT32_MAX, a))
                return bad("is not \"strandix recording VERSION\"");
            if (a != RECORDING_FORMAT_VERSION && a != RECORDING_FORMAT_WITHOUT_ROPE)
                return {RecordingError::OtherVersion, "the recording is in format version " + w[2] +
                                                          ", and this program reads " +
                                                          readableFormatVersions()};
            header = true;
            withRope = a != RECORDING_FORMAT_WITHOUT_ROPE;
            // Version 1 has no rope line, so the rope is marked unknown here instead of being left
            // at its default.
            if (!withRope)
                out.rope = UNKNOWN_ROPE;
        } else if (w[0] == "schema" && w.size() == 2 && !haveSchema &&
                   integer(w[1], 0, UINT32_MAX, a)) {
            out.schema = uint32_t(a);
            haveSchema = true;
        } else if (w[0] == "rope" && withRope && haveSchema && !haveRope && !haveFrames) {
            uint64_t rope;
            if (w.size() != 2 || !hexNumber(w[1], 8, rope))
                return bad("is not \"rope 0xHEX\" (eight digits)");
            out.rope = uint32_t(rope);
            haveRope = true;
        } else if (w[0] == "frames" && w.size() == 2 && haveSchema && haveRope == withRope &&
                   !haveFrames && integer(w[1], 0, INT32_MAX, a)) {
            // Tested before hashFrames builds a list from the count, so a huge number in a short
            // text is refused first.
            if (a > MAX_FRAMES)
                return {RecordingError::Oversized,
                        "the recording has " + w[1] + " frames, and at most " +
                            std::to_string(MAX_FRAMES) + " are replayed"};
            out.frames = int32_t(a);
            frames = hashFrames(out.frames);
            haveFrames = true;
        } else if (w[0] == "event" && haveFrames && out.hashes.empty()) {
            const int kind = w.size() > 1 ? indexOf(w.size() > 2 ? w[2] : "", KINDS, 4) : -1;
            const bool button = kind == 0 || kind == 1;
            // A press with its button word missing gets 0 here, but the word count below still
            // refuses it.
            const int buttonIndex = button && w.size() > 3 ? indexOf(w[3], BUTTONS, 3) : 0;
            // The index of X, hiding the text position of the same name. "event 201 press left 394
            // 304" has X at 4 and six words; "event 200 passive 394 304" has it at 3 and five.
            const size_t at = button ? 4 : 3;
            // The word count must be tested before w[at] and w[at + 1] are read; the || order sees
            // to that.
            if (kind < 0 || buttonIndex < 0 || w.size() != at + 2 ||
                !integer(w[1], INT32_MIN, INT32_MAX, a) ||
                !integer(w[at], INT32_MIN, INT32_MAX, b) ||
                !integer(w[at + 1], INT32_MIN, INT32_MAX, c))
                return bad("is not \"event FRAME KIND [BUTTON] X Y\"");
            // Tested before the push, so exactly MAX_EVENTS events are still accepted.
            if (out.events.size() >= size_t(MAX_EVENTS))
                return {RecordingError::Oversized, "the recording has more than " +
                                                       std::to_string(MAX_EVENTS) +
                                                       " input events, and at most that many are "
                                                       "replayed"};
            out.events.push_back(
                {int32_t(a), EventKind(kind), buttonIndex, int32_t(b), int32_t(c)});
        } else if (w[0] == "hash" && haveFrames) {
            uint64_t h;
            if (w.size() != 3 || !integer(w[1], 0, INT32_MAX, a) || !hexNumber(w[2], 16, h))
                return bad("is not \"hash FRAME 0xHEX\"");
            // The number of hashes read so far is the index of the next one due, so a skipped,
            // repeated or surplus hash line is refused. The first hash accepted also closes the
            // event list.
            if (out.hashes.size() >= frames.size() || a != frames[out.hashes.size()])
                return bad("keeps a hash at frame " + w[1] + ", where the recording keeps none");
            out.hashes.push_back(h);
        } else {
            return bad("is out of place or not understood");
        }
    }
    // Text that is empty or holds only comments ends here too, as truncated and not as foreign.
    if (!haveFrames)
        return {RecordingError::Truncated,
                "the recording is truncated: it ends before its frame count"};
    // More hashes than frames[] has cannot get this far, so only too few are left to catch.
    if (out.hashes.size() < frames.size())
        return {RecordingError::Truncated,
                "the recording is truncated: it ends before its last state hash"};
    return {};
}

} // namespace

RecordingProblem parseRecordingText(const std::string& text, Recording& out) {
    RecordingProblem problem = parseRecordingTextUnchecked(text, out);
    // Checked only once the text was read whole, so the parser's own message, with its line
    // number, comes first.
    if (problem.error == RecordingError::None)
        problem = checkRecording(out);
    // A refused recording is left empty: nothing half-read is replayed.
    if (problem.error != RecordingError::None)
        out = Recording{};
    return problem;
}
