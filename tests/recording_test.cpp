// The recording format's one reader and writer: every form gives back what
// was written, and each kind of bad recording is refused with its reason.
#include <gtest/gtest.h>

#include <GL/freeglut_std.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "replay/recording.h"
#include "replay/recording_binary.h"
#include "replay/recording_link.h"
#include "replay/recording_text.h"
#include "tests/support/source_path.h"

// Takes recordings through their binary, text and link forms and checks that what was written
// comes back, or that a bad one is refused with the right error and wording. The good recordings
// come from a seeded generator and from golden files; the bad ones start from small(), which is
// spoiled either before encoding, so that the bytes are well formed around a bad value, or
// afterwards in the bytes or text. The link tests add what pasting leaves behind and an optional
// moment to open at. Button numbers are tied to GLUT's at compile time, so a mismatch stops the
// build.
static_assert(BUTTON_LEFT == GLUT_LEFT_BUTTON && BUTTON_MIDDLE == GLUT_MIDDLE_BUTTON &&
                  BUTTON_RIGHT == GLUT_RIGHT_BUTTON,
              "recordings number the buttons as the program's mouse callback does");

namespace {

// Lookup from inside std::vector's own comparison would not find an operator in this unnamed
// namespace, so expectSame compares the events one at a time, which also gives the index of the
// first difference.
bool operator==(const InputEvent& a, const InputEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.button == b.button && a.x == b.x &&
           a.y == b.y;
}

void expectSame(const Recording& got, const Recording& want) {
    EXPECT_EQ(got.schema, want.schema);
    EXPECT_EQ(got.rope, want.rope);
    EXPECT_EQ(got.frames, want.frames);
    // Must come before the loop, which indexes both lists by the length of one. A fatal failure
    // returns from this helper alone, and the calling test goes on.
    ASSERT_EQ(got.events.size(), want.events.size());
    for (size_t k = 0; k < want.events.size(); ++k)
        ASSERT_TRUE(got.events[k] == want.events[k]) << "event " << k;
    EXPECT_EQ(got.hashes, want.hashes);
}

// A file that cannot be opened gives an empty vector. readRecording refuses empty input, so the
// test that asked for the file fails there with its name.
std::vector<uint8_t> goldenBytes(const std::string& name) {
    std::ifstream in(std::string(GOLDEN_RECORDINGS) + "/" + name + ".strx", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Events of every kind with steps of every size the tag and its forms
// distinguish: motions that continue, jumps, nibble edges, long pauses,
// coordinates at the ends of the range.
Recording randomRecording(unsigned seed) {
    // The standard fixes the output of mt19937, so a seed that fails can be run again with the
    // same numbers.
    std::mt19937 random(seed);
    Recording r;
    r.schema = STATE_HASH_SCHEMA;
    r.frames = 20000;
    int frame = 0, x = 400, y = 300;
    // Repeated entries act as weights: an event stays on the same frame two times in ten and moves
    // on by one three times in ten. The average step is 97.5 frames, so 20000 frames hold about
    // 200 events.
    const int steps[] = {0, 0, 1, 1, 1, 2, 3, 7, 60, 900};
    const int moves[] = {0, 1, -1, 7, -8, 8, -9, 15, 40, -300, 2000};
    while (true) {
        frame += steps[random() % 10];
        // Leaves before the event is added, which keeps events on frames 0 to frames - 1, the
        // range that checkRecording accepts.
        if (frame >= r.frames)
            break;
        const EventKind kind = EventKind(random() % 4);
        // Clamping keeps the walk inside the valid range and also makes it land on the limits
        // themselves.
        x = std::min(MAX_X, std::max(MIN_X, x + moves[random() % 11]));
        y = std::min(MAX_Y, std::max(MIN_Y, y + moves[random() % 11]));
        const bool button = kind == EventKind::Press || kind == EventKind::Release;
        r.events.push_back({frame, kind, button ? int(random() % 3) : 0, x, y});
    }
    // These two share the last valid frame and jump from one corner of the coordinate range to the
    // opposite one, the longest move possible on both axes.
    r.events.push_back({r.frames - 1, EventKind::Motion, 0, MIN_X, MAX_Y});
    r.events.push_back({r.frames - 1, EventKind::Passive, 0, MAX_X, MIN_Y});
    // A recording needs one hash for each frame that hashFrames names. The multiplication fills
    // the upper half of the word, which the 32-bit random number alone would leave at zero.
    for (int32_t f : hashFrames(r.frames))
        r.hashes.push_back(0x9e3779b97f4a7c15ull * uint64_t(f) ^ uint64_t(random()));
    return r;
}

TEST(Recording, EveryFormGivesBackWhatWasWritten) {
    std::vector<Recording> recordings;
    for (unsigned seed = 1; seed <= 20; ++seed)
        recordings.push_back(randomRecording(seed));
    // Another program's rope, and one from before recordings named theirs
    // (written in the form without it).
    recordings[0].rope = 0x0badf00d;
    recordings[1].rope = UNKNOWN_ROPE;
    for (const char* name : {"still", "interior-drag", "end-drags", "orbit-drag", "orbit-hold"}) {
        const std::vector<uint8_t> bytes = goldenBytes(name);
        Recording golden;
        ASSERT_EQ(readRecording(bytes.data(), bytes.size(), golden).what, "") << name;
        // Goes further than a round trip: the encoder must reproduce the stored file byte for
        // byte, so a change of encoding fails here even if the reader still understands both.
        EXPECT_EQ(encodeRecording(golden), bytes) << name;
        recordings.push_back(golden);
    }
    for (const Recording& r : recordings) {
        ASSERT_EQ(checkRecording(r).what, "");
        const std::vector<uint8_t> bytes = encodeRecording(r);
        Recording fromBinary, fromText, fromLink;
        ASSERT_EQ(readRecording(bytes.data(), bytes.size(), fromBinary).what, "");
        expectSame(fromBinary, r);
        const std::string text = formatRecordingText(r);
        // The text goes through the same entry point as the binary form, with nothing to say which
        // it is; the reader tells them apart by content.
        ASSERT_EQ(
            readRecording(reinterpret_cast<const uint8_t*>(text.data()), text.size(), fromText)
                .what,
            "");
        expectSame(fromText, r);
        const std::string link = "http://127.0.0.1:8080/#" + recordingLinkFragment(r);
        ASSERT_EQ(readRecordingLink(link, fromLink).what, "");
        expectSame(fromLink, r);
    }
}

// The argument is a number of frames. A last frame that is itself a multiple of sixty is listed
// once, as 120 shows, and a recording without frames has no hashes.
TEST(Recording, KeepsAHashEverySixtyFramesAndAtTheLast) {
    EXPECT_EQ(hashFrames(0), std::vector<int32_t>{});
    EXPECT_EQ(hashFrames(59), std::vector<int32_t>{59});
    EXPECT_EQ(hashFrames(120), (std::vector<int32_t>{60, 120}));
    EXPECT_EQ(hashFrames(121), (std::vector<int32_t>{60, 120, 121}));
}

TEST(Recording, Base64urlMatchesTheAlphabetAndPadsNothing) {
    const uint8_t bytes[] = {0xfb, 0xff, 0xbf, 0x00, 0x10};
    // The first three bytes split into 62, 63, 62, 63, which covers both characters that differ
    // from plain base64. The last two bytes hold 16 bits and so take three characters, with no
    // padding sign after them.
    EXPECT_EQ(base64urlEncode(bytes, 5), "-_-_ABA");
    std::vector<uint8_t> back;
    ASSERT_TRUE(base64urlDecode("-_-_ABA", back));
    EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + 5));
    EXPECT_FALSE(base64urlDecode("-_-_A", back)); // no encoding is 5 characters long
    EXPECT_FALSE(base64urlDecode("ab+/", back));  // base64, not base64url
    EXPECT_FALSE(base64urlDecode("abc=", back));
}

// A small valid recording to spoil.
Recording small() {
    Recording r;
    r.schema = STATE_HASH_SCHEMA;
    r.frames = 130;
    r.events = {{10, EventKind::Passive, 0, 394, 304},
                {11, EventKind::Press, BUTTON_LEFT, 394, 304},
                {12, EventKind::Motion, 0, 400, 300},
                {50, EventKind::Release, BUTTON_LEFT, 400, 300}};
    r.hashes = {1, 2, 3};
    return r;
}

// Spoils the recording before encoding, so the checksum fits the bad contents and the reader gets
// as far as the rule being tested. The encoder itself does not refuse such values.
std::vector<uint8_t> encoded(void (*spoil)(Recording&)) {
    Recording r = small();
    spoil(r);
    return encodeRecording(r);
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    RecordingError error;
    // A piece of the message that must appear somewhere in it, not the whole text.
    const char* says;
};

TEST(Recording, RefusesEachKindOfBadRecordingWithItsReason) {
    const std::vector<uint8_t> good = encodeRecording(small());
    std::vector<uint8_t> otherVersion = good, flipped = good, trailing = good;
    // Byte 4 holds the format version. The checksum is not brought up to date, so the reader must
    // look at the version first to name this reason.
    otherVersion[4] = 3;
    flipped[good.size() - 10] ^= 0x20;
    trailing.push_back(0);
    // One byte over the cap, and not a recording either. The size must be judged before the
    // contents, or the answer would be Foreign.
    std::vector<uint8_t> huge(MAX_RECORDING_BYTES + 1, 'x');
    const std::string text = formatRecordingText(small());
    std::string textBackwards = text, textOtherVersion = text, noRope = text, shortRope = text;
    // The replacement has the same length, so nothing else moves. The release lands on frame 5,
    // behind the motion at frame 12.
    textBackwards.replace(textBackwards.find("event 50"), 8, "event 5 ");
    textOtherVersion.replace(0, 20, "strandix recording 7");
    const size_t rope = text.find("rope "), ropeEnd = text.find('\n', rope) + 1;
    noRope.erase(rope, ropeEnd - rope);
    // ropeEnd lies just past the newline, so the whole line is swapped for one with four digits.
    shortRope.replace(rope, ropeEnd - rope, "rope 0x1234\n");
    Recording unknownRope = small();
    unknownRope.rope = UNKNOWN_ROPE;
    // An unknown rope is written in the version 1 form, which has no rope line. Putting one in by
    // hand makes a line that is valid in version 2 but not here.
    std::string ropeInVersion1 = formatRecordingText(unknownRope);
    ropeInVersion1.insert(ropeInVersion1.find("frames"), text.substr(rope, ropeEnd - rope));

    // Some cases break a second rule and so fix the order of the checks: with MAX_FRAMES + 1
    // frames there are also far too few hashes, yet the size is what must be reported. Others sit
    // right on a bound, such as an event at frame 130 of 130, where 129 is the last.
    const BadCase cases[] = {
        {"empty", {}, RecordingError::Foreign, "not a Strandix recording"},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, RecordingError::Foreign, "not a Strandix"},
        {"another version", otherVersion, RecordingError::OtherVersion,
         "format version 3, and this program reads versions 1 and 2"},
        {"text of another version", bytesOf(textOtherVersion), RecordingError::OtherVersion,
         "format version 7"},
        {"cut in the header",
         {good.begin(), good.begin() + 6},
         RecordingError::Truncated,
         "truncated"},
        {"cut in half",
         {good.begin(), good.begin() + good.size() / 2},
         RecordingError::Truncated,
         "truncated"},
        {"text cut before its hashes", bytesOf(text.substr(0, text.find("hash"))),
         RecordingError::Truncated, "truncated"},
        {"a byte flipped", flipped, RecordingError::Corrupt, "checksum"},
        {"bytes past its end", trailing, RecordingError::Corrupt, "follow its end"},
        {"text with a line of noise", bytesOf(text + "wobble 3\n"), RecordingError::Corrupt,
         "line 12"},
        {"text without its rope", bytesOf(noRope), RecordingError::Corrupt, "line 3"},
        {"text with a short rope", bytesOf(shortRope), RecordingError::Corrupt, "eight digits"},
        {"a rope in version 1 text", bytesOf(ropeInVersion1), RecordingError::Corrupt, "line 3"},
        {"over the size cap", huge, RecordingError::Oversized, "at most 1048576"},
        {"over the frame cap", encoded([](Recording& r) { r.frames = MAX_FRAMES + 1; }),
         RecordingError::Oversized, "at most 216000 are replayed"},
        {"events out of order", encoded([](Recording& r) { r.events[3].frame = 5; }),
         RecordingError::OutOfOrder, "before the one ahead of it"},
        {"text events out of order", bytesOf(textBackwards), RecordingError::OutOfOrder,
         "before the one ahead"},
        {"an event after the last frame", encoded([](Recording& r) { r.events[3].frame = 130; }),
         RecordingError::OutOfOrder, "after the recording's last frame"},
        {"coordinates out of range", encoded([](Recording& r) { r.events[2].x = MAX_X + 1; }),
         RecordingError::OutOfRange, "outside the window"},
        {"a button no mouse has", encoded([](Recording& r) { r.events[1].button = 3; }),
         RecordingError::OutOfRange, "mouse button 3"},
        {"another hash schema", encoded([](Recording& r) { r.schema = 2; }),
         RecordingError::OtherProgram, "schema 2"},
        {"a hash missing", encoded([](Recording& r) { r.hashes.pop_back(); }),
         RecordingError::Truncated, "before its last state hash"},
    };
    for (const BadCase& c : cases) {
        // Starts out filled, so the checks for emptiness below prove that a refusal clears the
        // result.
        Recording out = small();
        const RecordingProblem problem = readRecording(c.bytes.data(), c.bytes.size(), out);
        EXPECT_EQ(int(problem.error), int(c.error)) << c.name << ": " << problem.what;
        EXPECT_NE(problem.what.find(c.says), std::string::npos) << c.name << ": " << problem.what;
        EXPECT_EQ(out.frames, 0) << c.name << ": a refused recording is left empty";
        EXPECT_TRUE(out.events.empty()) << c.name;
    }
}

TEST(Recording, RefusesBadLinksBeforeDecodingThem) {
    const std::string fragment = recordingLinkFragment(small());
    // Comes to 1398108 characters, which would decode to 1048581 bytes, five over the cap. The
    // letters are valid base64url, so length is the one ground for reporting Oversized.
    const std::string oversized = "#r=" + std::string(MAX_RECORDING_BYTES / 3 * 4 + 8, 'A');
    const struct {
        std::string link;
        RecordingError error;
    } cases[] = {
        {"#something-else", RecordingError::Foreign},
        {"#" + fragment.substr(0, fragment.size() - 7), RecordingError::Truncated},
        {"#" + fragment.substr(0, 22), RecordingError::Truncated},
        {"#" + fragment.substr(0, 10) + "!" + fragment.substr(11), RecordingError::Corrupt},
        {oversized, RecordingError::Oversized},
    };
    for (const auto& c : cases) {
        Recording out;
        const RecordingProblem problem = readRecordingLink(c.link, out);
        // Prints just the start of the link, as the oversized one runs to over a million
        // characters.
        EXPECT_EQ(int(problem.error), int(c.error)) << c.link.substr(0, 40) << ": " << problem.what;
    }
    EXPECT_TRUE(isRecordingLink("http://127.0.0.1:8080/#r=abc"));
    // A fragment alone does not make a recording link; it has to begin with r=.
    EXPECT_FALSE(isRecordingLink("http://127.0.0.1:8080/#top"));
}

// As people paste them: what chat programs leave after a link is not part of
// it, a moment after the recording is read, and anything else still refuses.
TEST(Recording, ReadsLinksAsPeoplePasteThem) {
    const Recording r = small();
    const std::string fragment = "#" + recordingLinkFragment(r);
    std::string changed = fragment;
    // Swaps one character of the data, past the leading #r=, for another valid one. The alphabet
    // check passes, so the damage has to be found in the decoded bytes, even with a full stop to
    // strip.
    changed[10] = changed[10] == 'A' ? 'B' : 'A';
    const struct {
        std::string link;
        RecordingError error;
        int32_t moment;
    } cases[] = {
        {fragment + ".", RecordingError::None, -1},
        {fragment + ")", RecordingError::None, -1},
        {fragment + " \n", RecordingError::None, -1},
        {fragment + "&t=12", RecordingError::None, 12},
        {"#" + recordingLinkFragment(r, 3) + ").", RecordingError::None, 3},
        {fragment + "&t=", RecordingError::Corrupt, -1},
        {fragment + "&t=5x", RecordingError::Corrupt, -1},
        {fragment + "!x", RecordingError::Corrupt, -1},
        {fragment + ".abc", RecordingError::Corrupt, -1},
        {changed + ".", RecordingError::Corrupt, -1},
    };
    for (const auto& c : cases) {
        Recording out;
        // 7 is not expected in any case, so the reader has to write the moment itself: -1 when
        // there is none, and also when the link is refused.
        int32_t moment = 7;
        const RecordingProblem problem = readRecordingLink(c.link, out, &moment);
        const std::string tail = c.link.substr(c.link.size() - 6);
        EXPECT_EQ(int(problem.error), int(c.error)) << tail << ": " << problem.what;
        EXPECT_EQ(moment, c.moment) << tail;
        if (c.error == RecordingError::None) {
            EXPECT_EQ(out.frames, r.frames) << tail;
        }
    }
}

// base64url in its order: the character that encodes each six bits.
const char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A recording whose link ends in BASE64URL[digit]: small(), with its length
// made a multiple of three bytes (then the last character is the low six
// bits of the last byte, which can be any of the 64) by motions that cost a
// byte each, and its last byte, the top of the last kept hash, chosen.
Recording endingIn(int digit) {
    Recording r = small();
    // The added motions repeat the last frame and position, so the events stay in order. At one
    // byte each, two are enough to reach a multiple of three, and the bound on k keeps the loop
    // from running on if that cost changes.
    for (int k = 0; k < 3 && encodeRecording(r).size() % 3 != 0; ++k)
        r.events.push_back({50, EventKind::Passive, 0, 400, 300});
    // Puts the digit into the top byte, which the constant leaves at zero. Digit 62 makes the last
    // byte 0x3e, whose low six bits encode as a hyphen.
    r.hashes.back() = uint64_t(digit) << 56 | 0x00a5a5a5a5a5a5a5ull;
    return r;
}

// Whatever character the recording ends in, the link reads back whole: no
// character of base64url is taken for what pasting leaves, with or without
// something pasting did leave after it, or a moment.
TEST(Recording, LinksEndingInEveryCharacterReadBack) {
    // sizeof counts the terminating zero as well, hence the minus one.
    ASSERT_EQ(sizeof BASE64URL - 1, 64u);
    for (int digit = 0; digit < 64; ++digit) {
        const char last = BASE64URL[digit];
        const Recording r = endingIn(digit);
        const std::string link = "http://127.0.0.1:8080/#" + recordingLinkFragment(r);
        // Confirms that endingIn produced the ending it promises; otherwise the cases below could
        // pass without having tried this character.
        ASSERT_EQ(link.back(), last) << "the recording's link for '" << last << "'";
        const struct {
            std::string link;
            int32_t moment;
        } cases[] = {
            {link, -1},        {link + ".", -1},     {link + " \n", -1},
            {link + ").", -1}, {link + "&t=42", 42}, {link + "&t=42)", 42},
        };
        for (const auto& c : cases) {
            Recording out;
            int32_t moment = 7;
            const std::string problem = readRecordingLink(c.link, out, &moment).what;
            EXPECT_EQ(problem, "")
                << "ending in '" << last << "': ..." << c.link.substr(c.link.size() - 8);
            // A refused recording is left empty, so the comparisons below would only repeat the
            // same failure.
            if (!problem.empty())
                continue;
            EXPECT_EQ(moment, c.moment) << c.link.substr(c.link.size() - 8);
            expectSame(out, r);
        }
    }
}

} // namespace
