// The state the replay tool prints at a frame is the whole state, to the
// last bit: read back, it hashes to the value the recording keeps there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/state_hash.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "replay/state_text.h"
#include "sessions.h"
#include "tests/support/golden_recording.h"

namespace {

// The state as the text gives it, read with strtod (a reader of its own).
struct ReadState {
    RopeScene scene;
    OrbitCamera camera;
    int frame = -1, mouseX = 0, mouseY = 0, orbiting = 0, fromX = 0, fromY = 0, passSign = 0;
    std::vector<std::string> unread;
};

Vec3 readVec(std::istringstream& in) {
    std::string x, y, z;
    in >> x >> y >> z;
    return {std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr),
            std::strtod(z.c_str(), nullptr)};
}

void readNode(std::istringstream& in, std::vector<Vec3>& values) {
    size_t i = 0;
    in >> i;
    if (values.size() <= i)
        values.resize(i + 1);
    values[i] = readVec(in);
}

void readState(const std::string& text, ReadState& s) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string name, word, a, b, c;
        in >> name;
        if (name == "frame") {
            in >> s.frame;
        } else if (name == "camera") {
            in >> a >> b >> c;
            s.camera.theta = std::strtod(a.c_str(), nullptr);
            s.camera.phi = std::strtod(b.c_str(), nullptr);
            s.camera.radius = std::strtod(c.c_str(), nullptr);
        } else if (name == "eye") {
            s.camera.eye = readVec(in);
        } else if (name == "pick") {
            int dragging = 0;
            in >> s.scene.pickedIndex >> word >> dragging;
            s.scene.dragging = dragging != 0;
        } else if (name == "grab") {
            s.scene.grabPoint = readVec(in);
        } else if (name == "target") {
            s.scene.dragTarget = readVec(in);
        } else if (name == "mouse") {
            in >> s.mouseX >> s.mouseY >> word >> s.orbiting >> word >> s.fromX >> s.fromY;
        } else if (name == "pass-sign") {
            in >> s.passSign;
        } else if (name == "position") {
            readNode(in, s.scene.positions);
        } else if (name == "previous") {
            readNode(in, s.scene.previousPositions);
        } else if (name == "velocity") {
            readNode(in, s.scene.velocities);
        } else if (name == "normal") {
            readNode(in, s.scene.normals);
        } else if (name == "binormal") {
            readNode(in, s.scene.binormals);
        } else if (name != "hash") {
            s.unread.push_back(line);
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
        ReadState s;
        readState(formatStateText(), s);
        EXPECT_TRUE(s.unread.empty()) << "at " << at << ": " << s.unread.front();
        EXPECT_EQ(s.frame, at);
        const size_t k = size_t(std::find(kept.begin(), kept.end(), at) - kept.begin());
        ASSERT_LT(k, kept.size()) << at << " is no kept frame";
        EXPECT_EQ(stateHash(s.scene, s.camera), recording.hashes[k]) << "at frame " << at;
        // What the hash leaves out, but the next frames depend on.
        EXPECT_EQ(s.mouseX, mouseX);
        EXPECT_EQ(s.mouseY, mouseY);
        EXPECT_EQ(s.orbiting, orbiting);
        EXPECT_EQ(s.fromX, lastDragX);
        EXPECT_EQ(s.fromY, lastDragY);
        EXPECT_EQ(s.passSign, passSign);
        dragged += s.scene.dragging;
        orbited += s.orbiting;
    }
    EXPECT_EQ(replay.differsAt, -1);
    EXPECT_GT(dragged, 0) << "no frame read back a drag";
    EXPECT_GT(orbited, 0) << "no frame read back an orbit";
}

} // namespace
