#pragma once
// A golden recording by its session's name, for the tests that replay them;
// a file that does not read fails the test that asked. GOLDEN_RECORDINGS is
// the folder, given to each such test program by the build (source_path.h).

#include <gtest/gtest.h>

#include <string>

#include "replay/recording.h"
#include "tests/golden/sessions.h"
#include "tests/support/source_path.h"

inline Recording golden(const std::string& name) {
    std::string problem;
    const Recording r =
        readRecordingFile(std::string(GOLDEN_RECORDINGS) + "/" + name + ".strx", problem);
    EXPECT_EQ(problem, "") << name;
    return r;
}
