#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/globals.h"
#include "sessions.h"
#include "simd_levels.h"

namespace {

std::vector<StateCheck> keptChecks(const std::string& session) {
    std::vector<StateCheck> kept;
    for (const StateCheck& check : readStateChecks(GOLDEN_STATE_HASHES))
        if (check.session == session)
            kept.push_back(check);
    return kept;
}

// Same frames, same hashes; names the first frame that departs.
void expectKept(const std::vector<StateCheck>& got, const std::string& session,
                const std::string& how) {
    const std::vector<StateCheck> kept = keptChecks(session);
    ASSERT_FALSE(kept.empty()) << "no kept values for " << session << " in " << GOLDEN_STATE_HASHES;
    ASSERT_EQ(got.size(), kept.size()) << session << ": checked frames differ from the kept file";
    for (size_t k = 0; k < kept.size(); ++k) {
        ASSERT_EQ(got[k].frame, kept[k].frame) << session;
        ASSERT_EQ(formatStateCheck(got[k]), formatStateCheck(kept[k]))
            << how << ": the rope departs from the kept run by frame " << kept[k].frame
            << " (scripts/golden-update regenerates the values after an intended change)";
    }
}

class GoldenSession : public ::testing::TestWithParam<std::string> {
  protected:
    const Session& session() const {
        for (const Session& s : goldenSessions())
            if (s.name == GetParam())
                return s;
        throw std::runtime_error("no session " + GetParam());
    }
};

// The program's own idle step, at the level run-time dispatch picked (which
// an emulated run names).
TEST_P(GoldenSession, ProgramPathReproducesTheKeptHashes) {
    if (const char* expected = std::getenv("STRANDIX_EXPECT_SIMD")) {
        ASSERT_STREQ(levelName(sceneSimdLevel()), expected);
    }
    std::string error;
    const std::vector<StateCheck> got = runSession(session(), error);
    EXPECT_EQ(error, "");
    expectKept(got, GetParam(), "the program's own passes");
    // The session meant to hold the camera at an angle C libraries misround
    // does end there.
    if (GetParam() == "orbit-hold") {
        EXPECT_EQ(camera.phi, 1.31);
    }
}

// Every vector level this CPU has, the portable one included.
TEST_P(GoldenSession, EveryLevelReproducesTheKeptHashes) {
    for (SimdLevel level : levelsHere()) {
        std::string error;
        const std::vector<StateCheck> got = runSession(session(), scenePassesAt(level), error);
        EXPECT_EQ(error, "") << levelName(level);
        expectKept(got, GetParam(), levelName(level));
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
