// The state the replay tool prints at a frame is the whole state, to the
// last bit: read back, it hashes to the value the recording keeps there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/program_state.h"
#include "app/start_state.h"
#include "app/state_hash.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "replay/state_text.h"
#include "sessions.h"
#include "tests/support/changed_field.h"
#include "tests/support/golden_recording.h"

namespace {

// The state as the text gives it, read with strtod (a reader of its own),
// and the names of the lines read.
struct ReadState {
    ProgramState state;
    std::set<std::string> names;
    std::vector<std::string> unread;
};

Vec3 readVec(std::istringstream& in) {
    std::string x, y, z;
    in >> x >> y >> z;
    return {std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr),
            std::strtod(z.c_str(), nullptr)};
}

double readDouble(std::istringstream& in) {
    std::string x;
    in >> x;
    return std::strtod(x.c_str(), nullptr);
}

int readInt(std::istringstream& in) {
    int v = 0;
    in >> v;
    return v;
}

void readNode(std::istringstream& in, std::vector<Vec3>& values) {
    size_t i = 0;
    in >> i;
    if (values.size() <= i)
        values.resize(i + 1);
    values[i] = readVec(in);
}

void readState(const std::string& text, ReadState& r) {
    ProgramState& s = r.state;
    const std::map<std::string, std::function<void(std::istringstream&)>> readers = {
        {"frame", [&](std::istringstream& in) { s.frameCount = readInt(in); }},
        {"drag-target", [&](std::istringstream& in) { s.dragTarget = readVec(in); }},
        {"grab-point", [&](std::istringstream& in) { s.grabPoint = readVec(in); }},
        {"picked", [&](std::istringstream& in) { s.pickedIndex = readInt(in); }},
        {"dragging", [&](std::istringstream& in) { s.dragging = readInt(in) != 0; }},
        {"camera-theta", [&](std::istringstream& in) { s.cameraTheta = readDouble(in); }},
        {"camera-phi", [&](std::istringstream& in) { s.cameraPhi = readDouble(in); }},
        {"camera-radius", [&](std::istringstream& in) { s.cameraRadius = readDouble(in); }},
        {"camera-eye", [&](std::istringstream& in) { s.cameraEye = readVec(in); }},
        {"mouse-x", [&](std::istringstream& in) { s.mouseX = readInt(in); }},
        {"mouse-y", [&](std::istringstream& in) { s.mouseY = readInt(in); }},
        {"orbiting", [&](std::istringstream& in) { s.orbiting = readInt(in); }},
        {"drag-from-x", [&](std::istringstream& in) { s.lastDragX = readInt(in); }},
        {"drag-from-y", [&](std::istringstream& in) { s.lastDragY = readInt(in); }},
        {"pass-sign", [&](std::istringstream& in) { s.passSign = readInt(in); }},
        {"position", [&](std::istringstream& in) { readNode(in, s.positions); }},
        {"previous", [&](std::istringstream& in) { readNode(in, s.previousPositions); }},
        {"velocity", [&](std::istringstream& in) { readNode(in, s.velocities); }},
        {"normal", [&](std::istringstream& in) { readNode(in, s.normals); }},
        {"binormal", [&](std::istringstream& in) { readNode(in, s.binormals); }},
    };
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        const auto reader = readers.find(name);
        if (reader != readers.end()) {
            reader->second(in);
            r.names.insert(name);
        } else if (name != "hash") {
            r.unread.push_back(line);
        }
    }
}

// At kept frames of a session that drags, orbits and lets go: while a node
// is held mid-orbit (300), held after it (600) and after the release (3000).
TEST(StateText, ReadsBackToTheKeptHash) {
    const Recording recording = golden("orbit-drag");
    const std::vector<int32_t> kept = hashFrames(recording.frames);
    Replay replay;
    startReplay(replay, recording);
    int dragged = 0, orbited = 0;
    for (int32_t at : {300, 600, 3000}) {
        while (replay.frame < at)
            replayFrame(replay);
        ReadState r;
        readState(formatStateText(), r);
        const ProgramState& s = r.state;
        EXPECT_TRUE(r.unread.empty()) << "at " << at << ": " << r.unread.front();
        // Every field of the list has its line.
        visitProgramState([&](StateField f) { EXPECT_EQ(r.names.count(f.text), 1u) << f.text; });
        EXPECT_EQ(s.frameCount, at);
        const size_t k = size_t(std::find(kept.begin(), kept.end(), at) - kept.begin());
        ASSERT_LT(k, kept.size()) << at << " is no kept frame";
        EXPECT_EQ(stateHash(s), recording.hashes[k]) << "at frame " << at;
        // What the hash leaves out, but the next frames depend on.
        EXPECT_EQ(s.mouseX, mouseX);
        EXPECT_EQ(s.mouseY, mouseY);
        EXPECT_EQ(s.orbiting, orbiting);
        EXPECT_EQ(s.lastDragX, lastDragX);
        EXPECT_EQ(s.lastDragY, lastDragY);
        EXPECT_EQ(s.passSign, passSign);
        dragged += s.dragging;
        orbited += s.orbiting;
    }
    EXPECT_EQ(replay.differsAt, -1);
    EXPECT_GT(dragged, 0) << "no frame read back a drag";
    EXPECT_GT(orbited, 0) << "no frame read back an orbit";
}

// Each field of the program's state, changed alone in the running program:
// the text shows it, and restoring the state kept before puts it back.
TEST(StateText, EveryListedFieldIsShownCapturedAndRestored) {
    resetToStartState();
    ProgramState kept;
    captureProgramState(kept);
    const std::string before = formatStateText();
    for (size_t k = 0;; ++k) {
        size_t index = 0;
        const char* changed = nullptr;
        visitProgramState(
            [&](StateField field, auto& value) {
                if (index++ == k) {
                    changeField(value);
                    changed = field.text;
                }
            },
            liveProgramState());
        if (changed == nullptr)
            break;
        EXPECT_NE(formatStateText(), before) << changed;
        restoreProgramState(kept);
        EXPECT_EQ(formatStateText(), before) << changed;
    }
}

} // namespace
