// strandix-replay: runs a recorded session (a file, or a link or its
// fragment) from the program's start state without a window, and says
// whether every kept state hash comes out the same.
//
//   strandix-replay FILE|LINK          replay; exit 0 the same rope, 1 differs
//   strandix-replay --text FILE|LINK   print the recording's text form
//   strandix-replay --link FILE|LINK   print its link fragment ("r=...")
//   strandix-replay --state-at FRAME FILE|LINK
//                                      replay FRAME frames and print the
//                                      whole state there (state_text.h)
//   strandix-replay --picture FRAME OUT.png FILE|LINK
//                                      replay FRAME frames and write the
//                                      desktop's picture of that frame (its
//                                      display pass and GL, offscreen) to
//                                      OUT.png, as a paused page shows it
//
// A recording that cannot be read, or a frame it does not have, ends it with
// one line and exit status 2.
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame_picture.h"
#include "replay/recording.h"
#include "replay/recording_link.h"
#include "replay/recording_text.h"
#include "replay/replay.h"
#include "replay/replay_outcome.h"
#include "replay/state_text.h"

namespace {

constexpr int SAME = 0, DIFFERS = 1, UNREADABLE = 2;

int refuse(const std::string& source, const std::string& why) {
    std::fprintf(stderr, "strandix-replay: %s: %s\n", source.c_str(), why.c_str());
    return UNREADABLE;
}

// The file's bytes, up to one past the cap; false with a reason otherwise.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        why = "no such file";
        return false;
    }
    // A pipe or device could keep a read waiting for ever.
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "cannot be opened";
        return false;
    }
    bytes.resize(MAX_RECORDING_BYTES + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        why = "cannot be read";
        return false;
    }
    bytes.resize(got);
    return true;
}

// A whole decimal number from 0 to INT32_MAX, nothing else; -1 otherwise.
int64_t frameNumber(const char* text) {
    int64_t v = 0;
    if (*text == '\0')
        return -1;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9' || v > INT32_MAX)
            return -1;
        v = v * 10 + (*text - '0');
    }
    return v > INT32_MAX ? -1 : v;
}

#ifdef STRANDIX_REPLAY_PICTURES
// The floor image beside the tool, where the build puts both.
std::string floorImageBesideTool() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string();
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    return dir + "/tex_tile.png";
}
#endif

std::string hex(uint64_t h) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, h);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = "replay";
    int at = 1;
    int64_t stateAt = -1;
    std::string picture;
    if (argc == 5 && std::strcmp(argv[1], "--picture") == 0) {
        mode = "picture";
        at = 4;
        picture = argv[3];
        stateAt = frameNumber(argv[2]);
        if (stateAt < 0) {
            std::fprintf(stderr,
                         "strandix-replay: --picture %s: not a frame number (0, 1, 2, ...)\n",
                         argv[2]);
            return UNREADABLE;
        }
    } else if (argc == 3 &&
               (std::strcmp(argv[1], "--text") == 0 || std::strcmp(argv[1], "--link") == 0)) {
        mode = argv[1] + 2;
        at = 2;
    } else if (argc == 4 && std::strcmp(argv[1], "--state-at") == 0) {
        mode = "state";
        at = 3;
        stateAt = frameNumber(argv[2]);
        if (stateAt < 0) {
            std::fprintf(stderr,
                         "strandix-replay: --state-at %s: not a frame number (0, 1, 2, ...)\n",
                         argv[2]);
            return UNREADABLE;
        }
    }
    if (argc != at + 1 || argv[at][0] == '\0') {
        std::fprintf(stderr,
                     "usage: strandix-replay [--text | --link | --state-at FRAME | --picture "
                     "FRAME OUT.png] FILE|LINK\n");
        return UNREADABLE;
    }
    const std::string source = argv[at];
    Recording recording;
    RecordingProblem problem;
    if (isRecordingLink(source)) {
        problem = readRecordingLink(source, recording);
    } else {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!readFile(source, bytes, why))
            return refuse(source, why);
        problem = readRecording(bytes.data(), bytes.size(), recording);
    }
    if (problem.error != RecordingError::None)
        return refuse(source, problem.what);

    if (mode == "text") {
        std::fputs(formatRecordingText(recording).c_str(), stdout);
        return SAME;
    }
    if (mode == "link") {
        std::printf("%s\n", recordingLinkFragment(recording).c_str());
        return SAME;
    }
    Replay replay;
    startReplay(replay, recording);
    if (mode == "state" || mode == "picture") {
        if (stateAt > recording.frames)
            return refuse(source, "the recording has " + std::to_string(recording.frames) +
                                      " frames, so it has no frame " + std::to_string(stateAt));
        // On past a kept hash that differs: the point is to see where two runs part.
        while (replay.frame < stateAt)
            replayFrame(replay);
        if (mode == "state") {
            std::fputs(formatStateText().c_str(), stdout);
            return SAME;
        }
#ifdef STRANDIX_REPLAY_PICTURES
        std::string why;
        if (!writeFramePicture(picture, floorImageBesideTool(), why)) {
            std::fprintf(stderr, "strandix-replay: --picture: %s\n", why.c_str());
            return UNREADABLE;
        }
        return SAME;
#else
        std::fprintf(stderr, "strandix-replay: --picture: this build has no GL to draw with\n");
        return UNREADABLE;
#endif
    }
    while (!replayDone(replay)) {
        const HashCheck check = replayFrame(replay);
        if (!check.reached)
            continue;
        if (check.same()) {
            std::printf("frame %" PRId32 " %s ok\n", check.frame, hex(check.hash).c_str());
            continue;
        }
        std::printf("frame %" PRId32 " %s differs: the recording has %s\n", check.frame,
                    hex(check.hash).c_str(), hex(check.recorded).c_str());
        std::printf("%s\n", replayOutcome(replay).c_str());
        return DIFFERS;
    }
    std::printf("%s\n", replayOutcome(replay).c_str());
    return SAME;
}
