#include "web/session.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/start_state.h"
#include "replay/recording_binary.h"
#include "replay/recording_link.h"
#include "replay/replay.h"
#include "web/session_recorder.h"

namespace {

enum ReplayState { NO_REPLAY, REPLAYING, SAME, DIFFERS };

bool paused = false;
bool stepAsked = false;
// A paused frame to draw again (after a restart or a new backing store)
// without letting its pick step change the state.
bool redrawAsked = false;
// Input that arrived while paused, for the next frame. A visitor cannot
// press and move this much between two steps; past it, events are dropped.
constexpr size_t MAX_HELD_EVENTS = 1024;
std::vector<InputEvent> held;

// A link's replay: at full speed without drawing, or paced (one frame per
// frame of the page, drawn).
Recording linkRecording;
Replay linkReplay;
ReplayState replayState = NO_REPLAY;
bool replayPaced = false;
std::string linkText;
std::string linkProblem;
std::string shared;
std::vector<uint8_t> sharedBytes;

// Time spent, for the overlay: the display passes and simulation frames run
// since load, in milliseconds, and how many.
double displayMs = 0, simulationMs = 0;
int displayPasses = 0, simulationFrames = 0;

int clampTo(int v, int lo, int hi) {
    return std::min(hi, std::max(lo, v));
}

void deliver(const InputEvent& e) {
    recorderInput(e);
    deliverEvent(e);
}

// A frame of a link's replay without drawing: the recorder keeps what it
// saw, so that a share after it holds the replayed session and what follows.
void fastReplayFrame() {
    const std::vector<InputEvent>& events = linkRecording.events;
    for (size_t k = linkReplay.nextEvent; k < events.size() && events[k].frame == linkReplay.frame;
         ++k)
        recorderInput(events[k]);
    replayFrame(linkReplay);
    recorderAfterFrame();
}

void finishReplayIfDone() {
    if (replayState == REPLAYING && replayDone(linkReplay))
        replayState = linkReplay.differsAt < 0 ? SAME : DIFFERS;
}

// A replay at full speed runs in slices of its own, each a task of the page
// queued right after the one before (Module.replaySoon, program.js), not in
// animation frames: waiting for the next frame after each slice left the
// replay idle for about half of every frame. A slice is short enough that
// input and the page's frames (its progress bar) get their turn between two.
constexpr double REPLAY_SLICE_MS = 8.0;
bool replaySliceQueued = false;

void queueReplaySlice() {
    if (replaySliceQueued)
        return;
    replaySliceQueued = true;
    EM_ASM(Module.replaySoon());
}

// The fields the pick step writes, kept over a redraw of a paused frame.
struct PickState {
    int picked;
    Vec3 grab, target, ends[4];
};

PickState savePick() {
    const int last = int(scene.positions.size()) - 1;
    return {scene.pickedIndex,
            scene.grabPoint,
            scene.dragTarget,
            {scene.positions[0], scene.previousPositions[0], scene.positions[last],
             scene.previousPositions[last]}};
}

void restorePick(const PickState& s) {
    const int last = int(scene.positions.size()) - 1;
    scene.pickedIndex = s.picked;
    scene.grabPoint = s.grab;
    scene.dragTarget = s.target;
    scene.positions[0] = s.ends[0];
    scene.previousPositions[0] = s.ends[1];
    scene.positions[last] = s.ends[2];
    scene.previousPositions[last] = s.ends[3];
}

} // namespace

void webSessionInput(EventKind kind, int button, int x, int y) {
    const InputEvent e{frameCount, kind,
                       kind == EventKind::Press || kind == EventKind::Release ? button : 0,
                       clampTo(x, MIN_X, MAX_X), clampTo(y, MIN_Y, MAX_Y)};
    if (replayState == REPLAYING)
        return;
    if (paused) {
        if (held.size() < MAX_HELD_EVENTS)
            held.push_back(e);
        return;
    }
    deliver(e);
}

bool webSessionWantsFrame(void (*display)()) {
    if (replayState == REPLAYING && !replayPaced) {
        queueReplaySlice();
        return false;
    }
    if (!paused)
        return true;
    if (stepAsked) {
        stepAsked = false;
        redrawAsked = false;
        return true;
    }
    if (redrawAsked) {
        redrawAsked = false;
        const PickState kept = savePick();
        display();
        restorePick(kept);
    }
    return false;
}

void webSessionBeforeFrame() {
    for (const InputEvent& e : held) {
        InputEvent now = e;
        now.frame = frameCount;
        deliver(now);
    }
    held.clear();
    if (replayState == REPLAYING && replayPaced) {
        const std::vector<InputEvent>& events = linkRecording.events;
        for (size_t k = linkReplay.nextEvent;
             k < events.size() && events[k].frame == linkReplay.frame; ++k)
            recorderInput(events[k]);
        replayInput(linkReplay);
    }
}

void webSessionAfterFrame() {
    recorderAfterFrame();
    if (replayState == REPLAYING && replayPaced) {
        replayAfterFrame(linkReplay);
        finishReplayIfDone();
    }
}

void webSessionTimed(double display, double simulation) {
    displayMs += display;
    ++displayPasses;
    simulationMs += simulation;
    ++simulationFrames;
}

extern "C" {

// The overlay's totals since load: 0 display passes, 1 their milliseconds,
// 2 simulation frames, 3 their milliseconds.
EMSCRIPTEN_KEEPALIVE double webFrameTimes(int which) {
    switch (which) {
    case 0:
        return displayPasses;
    case 1:
        return displayMs;
    case 2:
        return simulationFrames;
    default:
        return simulationMs;
    }
}

EMSCRIPTEN_KEEPALIVE void webSetPaused(int on) {
    paused = on != 0;
}

EMSCRIPTEN_KEEPALIVE int webPaused() {
    return paused;
}

// One frame forward, while paused: the held input, the display pass, the
// simulation frame.
EMSCRIPTEN_KEEPALIVE void webStep() {
    if (paused && replayState != REPLAYING)
        stepAsked = true;
}

// The start state, as at load; the recording starts again. A paused page
// stays paused and shows it.
EMSCRIPTEN_KEEPALIVE void webRestart() {
    resetToStartState();
    recorderRestart();
    held.clear();
    stepAsked = false;
    replayState = NO_REPLAY;
    redrawAsked = true;
}

// A paused frame drawn again (the canvas was cleared), the state untouched.
EMSCRIPTEN_KEEPALIVE void webRedraw() {
    redrawAsked = true;
}

// The session so far as a link's fragment ("r=..."); its compact form stays
// readable through webSharedBytes until the next call.
EMSCRIPTEN_KEEPALIVE const char* webShare() {
    const Recording r = recorderSnapshot();
    sharedBytes = encodeRecording(r);
    shared = recordingLinkFragment(r);
    return shared.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* webSharedBytes() {
    return sharedBytes.data();
}

EMSCRIPTEN_KEEPALIVE int webSharedSize() {
    return int(sharedBytes.size());
}

EMSCRIPTEN_KEEPALIVE int webSharedFrames() {
    return recorderSnapshot().frames;
}

EMSCRIPTEN_KEEPALIVE int webRecordingFull() {
    return recorderFull();
}

// The longest fragment the reader takes: "r=" and the most it decodes.
EMSCRIPTEN_KEEPALIVE int webLinkLongest() {
    return int(MAX_LINK_CHARACTERS) + 2;
}

// Where the page puts a link's fragment (up to `size` characters) for
// webLinkFrames and webOpenLink. Past the longest the reader takes, the page
// puts that many and one more: enough to say it is too long.
EMSCRIPTEN_KEEPALIVE char* webLinkBuffer(int size) {
    linkText.assign(size_t(std::min(std::max(size, 0), webLinkLongest() + 1)), '\0');
    return &linkText[0];
}

// The frames of the recording the link holds, or -1 (webLinkProblem says why).
EMSCRIPTEN_KEEPALIVE int webLinkFrames() {
    Recording r;
    const RecordingProblem problem = readRecordingLink(linkText, r);
    linkProblem = problem.what;
    return problem.error == RecordingError::None ? r.frames : -1;
}

// Starts replaying the link's recording from the start state, at full speed
// without drawing or paced; 1 when it reads, 0 (webLinkProblem says why) when
// not, and then nothing changes.
EMSCRIPTEN_KEEPALIVE int webOpenLink(int paced) {
    Recording r;
    const RecordingProblem problem = readRecordingLink(linkText, r);
    if (problem.error != RecordingError::None) {
        linkProblem = problem.what;
        return 0;
    }
    webRestart();
    linkRecording = std::move(r);
    startReplay(linkReplay, linkRecording);
    replayState = REPLAYING;
    replayPaced = paced != 0;
    finishReplayIfDone();
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* webLinkProblem() {
    return linkProblem.c_str();
}

// A paced replay goes on at full speed.
EMSCRIPTEN_KEEPALIVE void webReplayAtFullSpeed() {
    replayPaced = false;
}

// One slice of a replay at full speed: as many frames as fit in
// REPLAY_SLICE_MS, then the next slice queued, or the outcome drawn.
EMSCRIPTEN_KEEPALIVE void webReplaySlice() {
    replaySliceQueued = false;
    if (replayState != REPLAYING || replayPaced)
        return;
    const double start = emscripten_get_now();
    do {
        fastReplayFrame();
    } while (!replayDone(linkReplay) && emscripten_get_now() - start < REPLAY_SLICE_MS);
    finishReplayIfDone();
    if (replayState == REPLAYING)
        queueReplaySlice();
    else
        redrawAsked = true;
}

// 0 no replay, 1 replaying, 2 the same rope, 3 it differs.
EMSCRIPTEN_KEEPALIVE int webReplayState() {
    return replayState;
}

// 0 frames replayed, 1 the recording's frames, 2 the first kept frame that
// differs (-1: none).
EMSCRIPTEN_KEEPALIVE int webReplayFrames(int which) {
    return which == 0 ? linkReplay.frame : which == 1 ? linkRecording.frames : linkReplay.differsAt;
}

} // extern "C"
