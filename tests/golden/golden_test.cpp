#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/state_hash.h"
#include "replay/recording.h"
#include "replay/recording_binary.h"
#include "replay/replay.h"
#include "replay/replay_outcome.h"
#include "replay/rope_digest.h"
#include "sessions.h"
#include "simd_levels.h"
#include "source_path.h"

namespace {

std::vector<StateCheck> keptChecks(const std::string& session) {
    std::vector<StateCheck> kept;
    for (const StateCheck& check : readStateChecks(GOLDEN_STATE_HASHES))
        if (check.session == session)
            kept.push_back(check);
    return kept;
}

std::string recordingPath(const std::string& session) {
    return std::string(GOLDEN_RECORDINGS) + "/" + session + ".strx";
}

// The kept recording, through the one reader.
Recording keptRecording(const std::string& session) {
    std::string problem;
    const Recording recording = readRecordingFile(recordingPath(session), problem);
    EXPECT_EQ(problem, "") << recordingPath(session);
    return recording;
}

// Replays the session's recording; every kept value of state_hashes.txt and
// every hash the recording keeps must come out, the first departure named.
void expectKeptReplay(const std::string& session, const SubstepPasses* passes,
                      const std::string& how) {
    const std::vector<StateCheck> kept = keptChecks(session);
    ASSERT_FALSE(kept.empty()) << "no kept values for " << session << " in " << GOLDEN_STATE_HASHES;
    const Recording recording = keptRecording(session);
    ASSERT_GE(recording.frames, kept.back().frame) << session;
    Replay replay;
    startReplay(replay, recording);
    size_t next = 0;
    while (!replayDone(replay)) {
        replayFrame(replay, passes);
        if (next < kept.size() && kept[next].frame == replay.frame) {
            const StateCheck got{session, replay.frame, stateHash()};
            ASSERT_EQ(formatStateCheck(got), formatStateCheck(kept[next]))
                << how << ": the rope departs from the kept run by frame " << kept[next].frame
                << " (scripts/golden-update regenerates the values after an intended change)";
            ++next;
        }
        ASSERT_EQ(replay.differsAt, -1)
            << how << ": differs from the recording at frame " << replay.differsAt;
    }
    EXPECT_EQ(next, kept.size()) << session << ": kept frames past the recording's end";
    EXPECT_EQ(replay.nextHash, recording.hashes.size());
}

class GoldenSession : public ::testing::TestWithParam<std::string> {};

// The program's own idle step, at the level run-time dispatch picked (which
// an emulated run names).
TEST_P(GoldenSession, ProgramPathReproducesTheKeptHashes) {
    if (const char* expected = std::getenv("STRANDIX_EXPECT_SIMD")) {
        ASSERT_STREQ(levelName(sceneSimdLevel()), expected);
    }
    expectKeptReplay(GetParam(), nullptr, "the program's own passes");
    // The session meant to hold the camera at an angle C libraries misround
    // does end there.
    if (GetParam() == "orbit-hold") {
        EXPECT_EQ(camera.phi, 1.31);
    }
}

// Every vector level this CPU has, the portable one included.
TEST_P(GoldenSession, EveryLevelReproducesTheKeptHashes) {
    for (SimdLevel level : levelsHere()) {
        const SubstepPasses passes = scenePassesAt(level);
        expectKeptReplay(GetParam(), &passes, levelName(level));
    }
}

// The kept recording is what its script makes today, byte for byte, and the
// script grabs the nodes it means to.
TEST_P(GoldenSession, RecordingIsWhatItsScriptMakes) {
    for (const Session& s : goldenSessions()) {
        if (s.name != GetParam())
            continue;
        std::string error;
        const Recording made = recordSession(s, error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(encodeRecording(made) == fileBytes(recordingPath(s.name)))
            << recordingPath(s.name) << " is not what its script makes: scripts/golden-update";
        return;
    }
    FAIL() << "no script for " << GetParam();
}

// Whoever changes the rope raises its digest, so that recordings made since
// say which rope they come from.
TEST(RopeDigest, IsTheDigestOfTheKeptHashes) {
    const std::vector<StateCheck> kept = readStateChecks(GOLDEN_STATE_HASHES);
    ASSERT_FALSE(kept.empty()) << GOLDEN_STATE_HASHES;
    const uint32_t digest = ropeDigest(kept);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIx32, digest);
    EXPECT_EQ(digest, ROPE_DIGEST)
        << "the kept hashes changed: set ROPE_DIGEST (replay/rope_digest.h) to " << text
        << ", then run scripts/golden-update again so the golden recordings carry it";
}

// A replay that parts from its recording blames the recording's rope only
// when that rope is another: one byte of the four differing is enough, and
// this rope or none named (older recordings) is a difference to look into.
TEST(RopeDigest, EveryByteOfAnotherRopesDigestNamesItAnother) {
    const std::string differs = "differs from the recording at frame 120";
    const std::string another =
        "the recording was made by another version of Strandix, whose rope moves differently: "
        "here it parts from the recording at frame 120";
    EXPECT_EQ(differsClause(ROPE_DIGEST, 120), differs);
    EXPECT_EQ(differsClause(UNKNOWN_ROPE, 120), differs);
    for (int byte = 0; byte < 4; ++byte)
        for (uint32_t change : {0x01u, 0x80u, 0xffu}) {
            const uint32_t rope = ROPE_DIGEST ^ change << 8 * byte;
            EXPECT_EQ(differsClause(rope, 120), another)
                << "a rope whose digest differs in byte " << byte << " only (" << std::hex << rope
                << ")";
        }
}

std::vector<std::string> sessionNames() {
    std::vector<std::string> names;
    for (const Session& s : goldenSessions())
        names.push_back(s.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(, GoldenSession, ::testing::ValuesIn(sessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
