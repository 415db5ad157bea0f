/*
 * Turns a recording into the compact byte form and back. The encoder builds the body first, then
 * puts the magic, version, length and checksum before it; the decoder checks that header against
 * the bytes it was given before it reads the body. Both run a Predictor over the events from the
 * same zero state, so only the difference from the predicted position is stored, and any change to
 * the prediction or to the order of fields has to be made on both sides. decodeRecording passes
 * what was parsed through checkRecording and empties the result on any failure.
 */
#include "replay/recording_binary.h"

#include <string>

namespace {

const uint8_t MAGIC[4] = {'S', 'T', 'R', 'X'};
// Magic, a varint version and length at their longest, the checksum: what a
// decoder reads before the body.
constexpr size_t MAX_VARINT_BYTES = 10;

// The unsigned product wraps modulo 2^32 as the hash requires. No bytes at all give the starting
// value.
uint32_t checksum(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

// Maps 0, -1, 1, -2 to 0, 1, 2, 3, so that a small number of either sign makes a short varint. The
// shift is done unsigned, and a negative input then has all its bits flipped.
uint64_t zigzag(int64_t v) {
    return (uint64_t(v) << 1) ^ (v < 0 ? ~uint64_t(0) : 0);
}

// The low bit is the sign: 3 gives 1 ^ -1, which is -2, and 4 gives 2 ^ 0, which is 2.
int64_t unzigzag(uint64_t u) {
    return int64_t(u >> 1) ^ -int64_t(u & 1);
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02. Zero still takes one byte.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

void putFixed(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

bool moves(EventKind kind) {
    return kind == EventKind::Motion || kind == EventKind::Passive;
}

// Where the pointer is expected next, from the events so far: a motion after
// two motions goes on at their mean step (a hand's path is smooth, its pixels
// not), anything else where the pointer was.
struct Predictor {
    // Kept in 64 bits because the decoder feeds in positions before they are narrowed to 32.
    int64_t x[3] = {0, 0, 0}, y[3] = {0, 0, 0}; // the last three positions, latest first
    int motions = 0;                            // motions in a row just before

    // With positions 10, 14 and 20, the latest last, the two steps average 5 and the guess is 25.
    // The division drops the fraction towards zero, and encoder and decoder must round alike or
    // every later position shifts.
    int64_t next(const int64_t* p, EventKind kind) const {
        return moves(kind) && motions >= 2 ? p[0] + (p[0] - p[2]) / 2 : p[0];
    }
    int64_t nextX(EventKind kind) const { return next(x, kind); }
    int64_t nextY(EventKind kind) const { return next(y, kind); }
    // The oldest entry is overwritten first, so each position moves down before its slot is
    // reused. A press or release ends the run of motions, and two more are needed before the guess
    // extrapolates again.
    void saw(EventKind kind, int64_t ex, int64_t ey) {
        x[2] = x[1], x[1] = x[0], x[0] = ex;
        y[2] = y[1], y[1] = y[0], y[0] = ey;
        motions = moves(kind) ? motions + 1 : 0;
    }
};

// A motion's miss of at most a pixel each way is its tag's residual code.
constexpr int SMALL_MISSES = 9, NIBBLE_MISS = 9, VARINT_MISS = 10;

// A cursor over bytes it does not own. `at` never passes `size`, which keeps the subtraction `size
// - at` from wrapping.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    RecordingProblem problem;

    // Keeps the first problem only, and returns false so that a read can fail and report in one
    // statement.
    bool fail(RecordingError error, const std::string& what) {
        if (problem.error == RecordingError::None)
            problem = {error, what};
        return false;
    }
    bool truncated() {
        return fail(RecordingError::Truncated,
                    "the recording is truncated: it ends after " + std::to_string(size) + " bytes");
    }
    bool byte(uint8_t& out) {
        if (at >= size)
            return truncated();
        out = data[at++];
        return true;
    }
    bool varint(uint64_t& out) {
        out = 0;
        for (size_t i = 0; i < MAX_VARINT_BYTES; ++i) {
            uint8_t b = 0;
            if (!byte(b))
                return false;
            // Nine bytes supply 63 bits, so the tenth may add only bit 63. A larger value there
            // would overflow 64 bits or ask for an eleventh byte.
            if (i == MAX_VARINT_BYTES - 1 && b > 1)
                break;
            out |= uint64_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80))
                return true;
        }
        return fail(RecordingError::Corrupt,
                    "the recording is corrupt: a number in it is too long");
    }
    bool fixed(uint64_t& out, int bytes) {
        if (size - at < size_t(bytes))
            return truncated();
        out = 0;
        for (int i = 0; i < bytes; ++i)
            out |= uint64_t(data[at++]) << (8 * i);
        return true;
    }
};

// Reads the tag, then a long step if there is one, then the position's miss, in the order
// encodeRecording writes them. `frame` and `predict` carry over from event to event. False means
// that the reader holds the problem.
bool readEvent(Reader& in, Predictor& predict, int64_t& frame, InputEvent& e) {
    uint8_t tag = 0;
    if (!in.byte(tag))
        return false;
    // Two bits give 0 to 3, and each is an EventKind, so the cast cannot produce an unnamed kind.
    const EventKind kind = EventKind(tag & 3);
    const bool motion = moves(kind);
    const int button = motion ? 0 : (tag >> 2) & 3;
    int64_t step = motion ? (tag >> 2) & 3 : tag >> 6;
    // The position's form: inline (motions), a nibble byte, two varints.
    const int code = motion ? tag >> 4 : (tag >> 4) & 3;
    // A motion's codes 11 to 15 have no meaning and fall to form 3, the invalid one, as does a
    // press or release with form bits 3.
    const int form = motion ? (code < SMALL_MISSES   ? 0
                               : code == NIBBLE_MISS ? 1
                               : code == VARINT_MISS ? 2
                                                     : 3)
                            : code;
    if (step == 3) {
        uint64_t u;
        if (!in.varint(u))
            return false;
        step = unzigzag(u);
    }
    // Code 5 gives 5 % 3 - 1 = 1 and 5 / 3 - 1 = 0: one pixel right of the guess, on the same row.
    int64_t rx = motion && form == 0 ? code % 3 - 1 : 0;
    int64_t ry = motion && form == 0 ? code / 3 - 1 : 0;
    if (form == 1) {
        uint8_t b = 0;
        if (!in.byte(b))
            return false;
        // A nibble of 0 to 15 unzigzags to -8 to 7.
        rx = unzigzag(b & 15);
        ry = unzigzag(b >> 4);
    } else if (form == 2) {
        uint64_t ux, uy;
        if (!in.varint(ux) || !in.varint(uy))
            return false;
        rx = unzigzag(ux);
        ry = unzigzag(uy);
    } else if (form == 3) {
        return in.fail(RecordingError::Corrupt,
                       "the recording is corrupt: an event's tag is invalid");
    }
    // Far outside every range checked later, and far from overflowing.
    constexpr int64_t LIMIT = int64_t(1) << 40;
    frame += step < -LIMIT ? -LIMIT : step > LIMIT ? LIMIT : step;
    const int64_t x = predict.nextX(kind) + (rx < -LIMIT ? -LIMIT : rx > LIMIT ? LIMIT : rx);
    const int64_t y = predict.nextY(kind) + (ry < -LIMIT ? -LIMIT : ry > LIMIT ? LIMIT : ry);
    predict.saw(kind, x, y);
    // Saturates rather than cutting off high bits: a frame of 2^32 + 5 would otherwise narrow to 5
    // and could pass checkRecording, while INT32_MAX is refused there.
    const auto clamp32 = [](int64_t v) {
        return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    if (frame < -LIMIT)
        frame = -LIMIT;
    e = {clamp32(frame), kind, button, clamp32(x), clamp32(y)};
    return true;
}

} // namespace

bool looksLikeBinaryRecording(const uint8_t* data, size_t size) {
    return size >= 4 && data[0] == MAGIC[0] && data[1] == MAGIC[1] && data[2] == MAGIC[2] &&
           data[3] == MAGIC[3];
}

std::string readableFormatVersions() {
    return "versions " + std::to_string(RECORDING_FORMAT_WITHOUT_ROPE) + " and " +
           std::to_string(RECORDING_FORMAT_VERSION);
}

// The older version has no rope field, and the decoder fills in UNKNOWN_ROPE for it, so an unknown
// rope survives the round trip.
uint32_t formatVersionOf(const Recording& recording) {
    return recording.rope == UNKNOWN_ROPE ? RECORDING_FORMAT_WITHOUT_ROPE
                                          : RECORDING_FORMAT_VERSION;
}

std::vector<uint8_t> encodeRecording(const Recording& r) {
    const uint32_t version = formatVersionOf(r);
    std::vector<uint8_t> body;
    putVarint(body, r.schema);
    if (version != RECORDING_FORMAT_WITHOUT_ROPE)
        putFixed(body, r.rope, 4);
    // A varint is unsigned, so a negative count is written as 0 instead of a huge number.
    putVarint(body, uint64_t(int64_t(r.frames) < 0 ? 0 : r.frames));
    putVarint(body, r.events.size());
    Predictor predict;
    int64_t frame = 0;
    for (const InputEvent& e : r.events) {
        const int64_t step = int64_t(e.frame) - frame;
        const int64_t rx = e.x - predict.nextX(e.kind);
        const int64_t ry = e.y - predict.nextY(e.kind);
        const uint64_t zx = zigzag(rx), zy = zigzag(ry);
        // Both misses must fit a nibble, that is lie in -8 to 7; a single larger one sends both to
        // varints.
        const int form = zx < 16 && zy < 16 ? 1 : 2;
        const int stepCode = step >= 0 && step <= 2 ? int(step) : 3;
        if (moves(e.kind)) {
            const bool small = rx >= -1 && rx <= 1 && ry >= -1 && ry <= 1;
            const int code = small       ? int(rx + 1 + 3 * (ry + 1))
                             : form == 1 ? NIBBLE_MISS
                                         : VARINT_MISS;
            // A motion one frame on that misses by (1, 0) has code 5, and its tag is 2 | 1 << 2 |
            // 5 << 4 = 0x56, the whole event in one byte.
            body.push_back(uint8_t(int(e.kind) | stepCode << 2 | code << 4));
        } else {
            // A press or release has no code for a one-pixel miss: only an exact guess fits in its
            // tag.
            const int buttonForm = zx == 0 && zy == 0 ? 0 : form;
            body.push_back(
                uint8_t(int(e.kind) | (e.button & 3) << 2 | buttonForm << 4 | stepCode << 6));
        }
        if (stepCode == 3)
            putVarint(body, zigzag(step));
        // Must agree with the code put in the tag above, since the decoder learns only from the
        // tag whether position bytes follow.
        const bool inTag =
            moves(e.kind) ? rx >= -1 && rx <= 1 && ry >= -1 && ry <= 1 : zx == 0 && zy == 0;
        if (!inTag && form == 1)
            body.push_back(uint8_t(zx | zy << 4));
        else if (!inTag) {
            putVarint(body, zx);
            putVarint(body, zy);
        }
        predict.saw(e.kind, e.x, e.y);
        frame = e.frame;
    }
    // No count is written: the decoder derives it from the number of frames.
    for (uint64_t h : r.hashes)
        putFixed(body, h, 8);

    std::vector<uint8_t> out(MAGIC, MAGIC + 4);
    putVarint(out, version);
    putVarint(out, body.size());
    putFixed(out, checksum(body.data(), body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

namespace {

// May leave `out` partly filled when it fails; decodeRecording clears it.
RecordingProblem decodeRecordingUnchecked(const uint8_t* data, size_t size, Recording& out) {
    out = Recording{};
    if (!looksLikeBinaryRecording(data, size))
        return {RecordingError::Foreign, "this is not a Strandix recording"};
    Reader in{data, size, 0, {}};
    in.at = 4;
    uint64_t version, length, sum;
    if (!in.varint(version))
        return in.problem;
    // Tested ahead of the length and checksum, so another version is reported as such and not as
    // damage.
    if (version != RECORDING_FORMAT_VERSION && version != RECORDING_FORMAT_WITHOUT_ROPE)
        return {RecordingError::OtherVersion,
                "the recording is in format version " + std::to_string(version) +
                    ", and this program reads " + readableFormatVersions()};
    if (!in.varint(length) || !in.fixed(sum, 4))
        return in.problem;
    if (length > MAX_RECORDING_BYTES)
        return {RecordingError::Oversized, "the recording has " + std::to_string(length) +
                                               " bytes, and at most " +
                                               std::to_string(MAX_RECORDING_BYTES) + " are read"};
    // This test and the next leave exactly `length` bytes after the header, so the checksum covers
    // all that remains.
    if (size - in.at < length)
        return {RecordingError::Truncated, "the recording is truncated: it has " +
                                               std::to_string(size) + " of its " +
                                               std::to_string(in.at + length) + " bytes"};
    if (size - in.at > length)
        return {RecordingError::Corrupt,
                "the recording is corrupt: " + std::to_string(size - in.at - length) +
                    " bytes follow its end"};
    if (checksum(data + in.at, size_t(length)) != uint32_t(sum))
        return {RecordingError::Corrupt, "the recording is corrupt: its checksum does not match"};

    // The rope's starting value stands when the version has no such field. The short-circuit order
    // of the reads is the order of the fields.
    uint64_t schema, rope = UNKNOWN_ROPE, frames, count;
    if (!in.varint(schema) || (version != RECORDING_FORMAT_WITHOUT_ROPE && !in.fixed(rope, 4)) ||
        !in.varint(frames) || !in.varint(count))
        return in.problem;
    // Compared in 64 bits, before narrowing could turn a huge number into an acceptable one.
    if (frames > uint64_t(MAX_FRAMES))
        return {RecordingError::Oversized, "the recording has " + std::to_string(frames) +
                                               " frames, and at most " +
                                               std::to_string(MAX_FRAMES) + " are replayed"};
    if (count > uint64_t(MAX_EVENTS))
        return {RecordingError::Oversized, "the recording has " + std::to_string(count) +
                                               " input events, and at most " +
                                               std::to_string(MAX_EVENTS) + " are replayed"};
    // Each event takes a byte at least: a count past what is left is a lie.
    if (count > size - in.at)
        return {RecordingError::Corrupt,
                "the recording is corrupt: it claims more events than it has bytes"};
    // Saturated for the same reason: 2^32 + 1 would narrow to 1, the schema this program computes.
    out.schema = uint32_t(schema > UINT32_MAX ? UINT32_MAX : schema);
    out.rope = uint32_t(rope);
    out.frames = int32_t(frames);
    out.events.reserve(size_t(count));
    Predictor predict;
    int64_t frame = 0;
    for (uint64_t k = 0; k < count; ++k) {
        InputEvent e;
        if (!readEvent(in, predict, frame, e))
            return in.problem;
        out.events.push_back(e);
    }
    // 150 frames call for three hashes, so exactly 24 bytes must be left after the events: fewer
    // is truncation, more is corruption.
    const size_t hashCount = hashFrames(out.frames).size();
    if ((size - in.at) / 8 < hashCount)
        return {RecordingError::Truncated,
                "the recording is truncated: it ends before its last state hash"};
    if (size - in.at != hashCount * 8)
        return {RecordingError::Corrupt,
                "the recording is corrupt: its events and hashes do not fill it"};
    for (size_t k = 0; k < hashCount; ++k) {
        uint64_t h;
        // Cannot run out of bytes, since the size was matched just above.
        in.fixed(h, 8);
        out.hashes.push_back(h);
    }
    return {};
}

} // namespace

RecordingProblem decodeRecording(const uint8_t* data, size_t size, Recording& out) {
    RecordingProblem problem = decodeRecordingUnchecked(data, size, out);
    if (problem.error == RecordingError::None)
        problem = checkRecording(out);
    // A refused recording is left empty: nothing half-read is replayed.
    if (problem.error != RecordingError::None)
        out = Recording{};
    return problem;
}
