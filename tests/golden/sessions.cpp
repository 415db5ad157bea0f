#include "sessions.h"

#include <GL/freeglut_std.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/globals.h"
#include "app/state_hash.h"
#include "replay/frame_order.h"
#include "replay/replay.h"

namespace {

using Events = std::vector<SessionEvent>;

void add(Events& events, int frame, SessionEvent::Kind kind, int x, int y, int button = 0) {
    events.push_back({frame, kind, button, x, y});
}

// Cursor motion from (x0, y0) to (x1, y1) in `count` equal steps, one a frame.
void motionSteps(Events& events, SessionEvent::Kind kind, int firstFrame, int count, int x0, int y0,
                 int x1, int y1) {
    for (int k = 1; k <= count; ++k)
        add(events, firstFrame + k - 1, kind, x0 + (x1 - x0) * k / count,
            y0 + (y1 - y0) * k / count);
}

// Right drag from (x, y) up by dy pixels over `count` frames: from the first
// view, almost straight above, toward a view from the side.
int orbitUp(Events& events, int frame, int x, int y, int dy, int count) {
    add(events, frame, SessionEvent::Press, x, y, GLUT_RIGHT_BUTTON);
    motionSteps(events, SessionEvent::Motion, frame + 1, count, x, y, x, y - dy);
    add(events, frame + count + 1, SessionEvent::Release, x, y - dy, GLUT_RIGHT_BUTTON);
    return frame + count + 2;
}

// Hover a node, press the left button, drag in steps, release: the node
// (checked) is what the hover picked at (x, y).
int leftDrag(Events& events, int frame, int node, int x, int y, int x1, int y1, int count,
             int hold) {
    add(events, frame, SessionEvent::Passive, x, y);
    add(events, frame + 1, SessionEvent::Press, x, y, GLUT_LEFT_BUTTON);
    add(events, frame + 1, SessionEvent::ExpectDrag, node, 0);
    motionSteps(events, SessionEvent::Motion, frame + 2, count, x, y, x1, y1);
    const int release = frame + 2 + count + hold;
    add(events, release, SessionEvent::Release, x1, y1, GLUT_LEFT_BUTTON);
    return release + 1;
}

std::vector<Session> makeSessions() {
    std::vector<Session> sessions;

    // The rope left alone: only +, -, *, / and square roots, so the same on
    // every CPU and in every C library.
    sessions.push_back({"still", 3000, {1, 10, 100, 500, 1000, 2000, 3000}, {}});

    // Node 64, in the middle of the hanging rope, pulled up and sideways in
    // 300 steps, held for 1,000 frames, let go; the cursor then wanders off.
    {
        Events e;
        int f = leftDrag(e, 200, 64, 394, 304, 694, 154, 300, 1000);
        motionSteps(e, SessionEvent::Passive, f + 100, 50, 694, 154, 300, 500);
        sessions.push_back({"interior-drag", 3200, {200, 400, 800, 1500, 2000, 3200}, e});
    }

    // Seen from the side: the pin of node 0 carried up and out, then the
    // pin of node 127 pulled down below the floor and left there.
    {
        Events e;
        int f = orbitUp(e, 100, 400, 500, 280, 30);
        f = leftDrag(e, f + 50, 0, 290, 290, 150, 200, 100, 100);
        f = leftDrag(e, f + 300, 127, 521, 302, 600, 590, 150, 200);
        sessions.push_back({"end-drags", 3000, {200, 500, 900, 1200, 2000, 3000}, e});
    }

    // Node 64 held while the right button orbits the camera: the drag plane
    // turns with the view at every step.
    {
        Events e;
        add(e, 200, SessionEvent::Passive, 394, 304);
        add(e, 201, SessionEvent::Press, 394, 304, GLUT_LEFT_BUTTON);
        add(e, 201, SessionEvent::ExpectDrag, 64, 0);
        add(e, 202, SessionEvent::Press, 394, 304, GLUT_RIGHT_BUTTON);
        motionSteps(e, SessionEvent::Motion, 203, 200, 394, 304, 594, 104);
        add(e, 403, SessionEvent::Release, 594, 104, GLUT_RIGHT_BUTTON);
        add(e, 700, SessionEvent::Release, 594, 104, GLUT_LEFT_BUTTON);
        sessions.push_back({"orbit-drag", 3000, {250, 403, 700, 1500, 3000}, e});
    }

    // Node 64 held while the camera is raised in ten orbit steps of 26 pixels
    // to phi = 1.31 exactly, then turned sideways for 200 frames with phi held
    // there, every step recomputing the eye from cos 1.31: an argument C
    // libraries round differently on different CPUs (glibc with FMA misrounds
    // it), so the session shows the same rope comes out everywhere.
    {
        Events e;
        add(e, 200, SessionEvent::Passive, 394, 304);
        add(e, 201, SessionEvent::Press, 394, 304, GLUT_LEFT_BUTTON);
        add(e, 201, SessionEvent::ExpectDrag, 64, 0);
        add(e, 202, SessionEvent::Press, 394, 304, GLUT_RIGHT_BUTTON);
        motionSteps(e, SessionEvent::Motion, 203, 10, 394, 304, 394, 44);
        motionSteps(e, SessionEvent::Motion, 213, 200, 394, 44, 594, 44);
        add(e, 413, SessionEvent::Release, 594, 44, GLUT_RIGHT_BUTTON);
        add(e, 900, SessionEvent::Release, 594, 44, GLUT_LEFT_BUTTON);
        sessions.push_back({"orbit-hold", 3000, {212, 413, 900, 1500, 3000}, e});
    }
    return sessions;
}

// The script's input as the recording keeps it: every event but the checks.
std::vector<InputEvent> inputEvents(const Session& session) {
    std::vector<InputEvent> events;
    for (const SessionEvent& e : session.events) {
        static const EventKind kinds[] = {EventKind::Press, EventKind::Release, EventKind::Motion,
                                          EventKind::Passive};
        if (e.kind != SessionEvent::ExpectDrag)
            events.push_back({e.frame, kinds[e.kind], e.button, e.x, e.y});
    }
    return events;
}

} // namespace

const std::vector<Session>& goldenSessions() {
    static const std::vector<Session> sessions = makeSessions();
    return sessions;
}

Recording recordSession(const Session& session, std::string& error,
                        std::vector<StateCheck>* checks) {
    Recording recording;
    recording.schema = STATE_HASH_SCHEMA;
    recording.frames = session.frames;
    recording.events = inputEvents(session);
    const std::vector<int32_t> kept = hashFrames(session.frames);
    Replay replay;
    startReplay(replay, recording);
    while (!replayDone(replay)) {
        // What the pick step grabbed, checked before the simulation moves it.
        const auto pickStepChecked = [&] {
            replayDisplayLogic();
            for (const SessionEvent& e : session.events) {
                if (e.frame == replay.frame && e.kind == SessionEvent::ExpectDrag &&
                    error.empty() && !(scene.dragging && scene.pickedIndex == e.x)) {
                    error = session.name + ": frame " + std::to_string(replay.frame) +
                            " drags node " +
                            std::to_string(scene.dragging ? scene.pickedIndex : -1) + ", not " +
                            std::to_string(e.x);
                }
            }
        };
        runFrameInOrder([&] { replayInput(replay); }, pickStepChecked, [&] { replayIdle(replay); });
        const uint64_t hash = stateHash();
        if (recording.hashes.size() < kept.size() && kept[recording.hashes.size()] == replay.frame)
            recording.hashes.push_back(hash);
        if (checks)
            for (int checked : session.checkedFrames)
                if (checked == replay.frame)
                    checks->push_back({session.name, checked, hash});
    }
    return recording;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

Recording readRecordingFile(const std::string& path, std::string& problem) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    Recording recording;
    problem = readRecording(bytes.data(), bytes.size(), recording).what;
    return recording;
}

std::vector<StateCheck> readStateChecks(const std::string& path) {
    std::vector<StateCheck> checks;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        StateCheck check;
        std::string hash;
        if (fields >> check.session >> check.frame >> hash) {
            check.hash = std::stoull(hash, nullptr, 16);
            checks.push_back(check);
        }
    }
    return checks;
}

std::string formatStateCheck(const StateCheck& check) {
    char hash[32];
    std::snprintf(hash, sizeof hash, "0x%016" PRIx64, check.hash);
    return check.session + " " + std::to_string(check.frame) + " " + hash;
}

uint32_t ropeDigest(const std::vector<StateCheck>& kept) {
    uint32_t h = 2166136261u;
    for (const StateCheck& check : kept)
        for (int byte = 0; byte < 8; ++byte) {
            h ^= uint32_t(check.hash >> (8 * byte)) & 0xff;
            h *= 16777619u;
        }
    return h;
}
