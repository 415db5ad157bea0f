// How long a link a shared session makes: 30 seconds at 60 frames a second
// of the pointer always moving, as a browser reports it (one motion a frame),
// dragging node 64 around in loops, orbiting the camera, and dragging again,
// with a pixel of jitter. Prints the recording's size and link length, and
// how long the replay core takes to replay it here.
// session_link_size [FRAMES [FILE]]   FILE: where to write the recording
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/state_hash.h"
#include "replay/recording_binary.h"
#include "replay/recording_link.h"
#include "replay/replay.h"

namespace {

struct Script {
    std::vector<InputEvent> events;
    int frame = 0;
    unsigned seed = 12345;
    double x = 100, y = 550;

    int jitter() {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 3) - 1;
    }
    void at(EventKind kind, int button = 0) {
        events.push_back(
            {frame, kind, button,
             int(std::lround(x)) +
                 (kind == EventKind::Motion || kind == EventKind::Passive ? jitter() : 0),
             int(std::lround(y))});
    }
    // Eased from where the pointer is to (tx, ty) over `frames` frames.
    void moveTo(EventKind kind, double tx, double ty, int frames) {
        const double x0 = x, y0 = y;
        for (int k = 1; k <= frames; ++k, ++frame) {
            const double s = 0.5 - 0.5 * std::cos(M_PI * k / frames);
            x = x0 + (tx - x0) * s;
            y = y0 + (ty - y0) * s;
            at(kind);
        }
    }
    // Loops around (cx, cy), a motion every frame.
    void loops(double cx, double cy, double rx, double ry, int frames, double turns) {
        for (int k = 0; k < frames; ++k, ++frame) {
            const double t = 2 * M_PI * turns * k / frames;
            x = cx + rx * std::sin(t) * (0.8 + 0.2 * std::sin(0.37 * t));
            y = cy - ry * std::sin(2 * t);
            at(EventKind::Motion);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1800;
    const double scale = frames / 1800.0;
    Script s;
    s.moveTo(EventKind::Passive, 394, 304, int(60 * scale));
    s.at(EventKind::Press, BUTTON_LEFT);
    ++s.frame;
    s.loops(394, 304, 200, 120, int(600 * scale), 3);
    s.at(EventKind::Release, BUTTON_LEFT);
    s.moveTo(EventKind::Passive, 400, 500, int(40 * scale));
    s.at(EventKind::Press, BUTTON_RIGHT);
    ++s.frame;
    s.loops(400, 450, 250, 60, int(600 * scale), 2);
    s.at(EventKind::Release, BUTTON_RIGHT);
    s.moveTo(EventKind::Passive, 394, 304, int(40 * scale));
    s.at(EventKind::Press, BUTTON_LEFT);
    ++s.frame;
    s.loops(394, 280, 150, 80, int(400 * scale), 2);
    s.at(EventKind::Release, BUTTON_LEFT);

    Recording r;
    r.schema = STATE_HASH_SCHEMA;
    r.frames = frames;
    for (const InputEvent& e : s.events)
        if (e.frame < frames)
            r.events.push_back(e);
    const std::vector<int32_t> kept = hashFrames(frames);
    Replay replay;
    startReplay(replay, r);
    while (!replayDone(replay)) {
        replayFrame(replay);
        if (r.hashes.size() < kept.size() && kept[r.hashes.size()] == replay.frame)
            r.hashes.push_back(stateHash());
    }
    const std::vector<uint8_t> bytes = encodeRecording(r);
    const std::string fragment = recordingLinkFragment(r);
    if (argc > 2) {
        std::FILE* f = std::fopen(argv[2], "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f))
            return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    startReplay(replay, r);
    while (!replayDone(replay))
        replayFrame(replay);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d frames (%.1f s at 60 a second), %zu input events, %zu hashes\n", frames,
                frames / 60.0, r.events.size(), r.hashes.size());
    std::printf("recording %zu bytes (%zu of them hashes), link fragment %zu characters "
                "(#%s...), replayed %s in %.3f s\n",
                bytes.size(), r.hashes.size() * 8, fragment.size() + 1,
                fragment.substr(0, 12).c_str(), replay.differsAt < 0 ? "the same" : "DIFFERING",
                seconds);
    return replay.differsAt < 0 ? 0 : 1;
}
