#include "session/session.h"

#include <algorithm>

#include "app/globals.h"
#include "app/program_state.h"
#include "app/start_state.h"
#include "app/state_hash.h"
#include "replay/frame_order.h"
#include "replay/replay.h"
#include "replay/replay_outcome.h"
#include "sim/step.h"
#include "session/keyframes.h"
#include "session/session_track.h"

namespace {

enum class Mode { Live, Following };

// Input that arrived while paused (or behind a press put off a frame), for
// the frame it may reach the program at. A visitor cannot press and move
// this much between two steps; past it, events are dropped.
struct HeldEvent {
    InputEvent event;
    int32_t notBefore;
};
constexpr size_t MAX_HELD_EVENTS = 1024;

struct Session {
    SessionTrack track;
    // Which rope made the recording opened last (replay/rope_digest.h).
    uint32_t rope = ROPE_DIGEST;
    Keyframes keyframes;
    Mode mode = Mode::Live;
    SessionOutcome outcome = SessionOutcome::Own;
    int32_t differsAt = -1;
    int32_t tookOverAt = -1;
    int32_t checkedTo = 0;
    bool paused = false;
    bool stepAsked = false;
    // A paused frame to draw again without letting its pick step change the
    // state.
    bool redrawAsked = false;
    int32_t seekTarget = -1;
    int speed = NORMAL_SPEED;
    int credit = 0;
    std::vector<HeldEvent> held;
    // The hash after the last frame, taken before input changed it (an orbit
    // moves the camera between two frames). -1: not taken since that frame.
    int32_t hashFrame = -1;
    uint64_t hashAfterFrame = 0;
    // At the end of known frames, the input of the frame there is still to
    // reach the program (before that frame runs, or the visitor's first).
    bool endInputDue = false;
};

Session s;

// Time spent, for the overlay: the display passes and simulation frames run
// since load, in milliseconds, and how many.
double displayMs = 0, simulationMs = 0;
int displayPasses = 0, simulationFrames = 0;

uint64_t hashBeforeInput() {
    if (s.hashFrame != frameCount) {
        s.hashFrame = frameCount;
        s.hashAfterFrame = stateHash();
    }
    return s.hashAfterFrame;
}

// Visitor input at the end of the track: recorded, then to the program.
void deliverLive(InputEvent e) {
    e.frame = frameCount;
    const uint64_t before = hashBeforeInput();
    if (frameCount == s.track.frames) {
        trackInput(s.track, e);
        if (s.track.full)
            trackKeepEndHash(s.track, before);
    }
    deliverEvent(e);
}

// Buttons the program holds that no one holds any more (a track that ended
// mid-drag, a take-over): let go, as recorded input, so the rope does not
// follow a bare pointer. `give` holds or delivers each.
template <typename Give> void releaseHeldButtons(Give give) {
    if (scene.dragging)
        give(InputEvent{frameCount, EventKind::Release, BUTTON_LEFT, mouseX, mouseY});
    // Where the last drag step left the orbit: letting go there turns nothing.
    if (orbiting)
        give(InputEvent{frameCount, EventKind::Release, BUTTON_RIGHT, lastDragX, lastDragY});
}

// What reached the program at the end of known frames before (input of a
// frame not yet run) reaches it again, and held buttons are let go.
void deliverEndInput() {
    if (!s.endInputDue)
        return;
    s.endInputDue = false;
    hashBeforeInput();
    for (size_t k = firstEventOf(s.track, s.track.frames); k < s.track.events.size(); ++k)
        deliverEvent(s.track.events[k]);
    releaseHeldButtons(deliverLive);
}

// To the program now, or held for a later frame: behind held events, and
// while paused, so that a paused state stays as it was shown.
void input(const InputEvent& e, int32_t notBefore) {
    if (s.paused || !s.held.empty() || notBefore > frameCount) {
        if (s.held.size() < MAX_HELD_EVENTS)
            s.held.push_back(
                {e, std::max(notBefore, s.held.empty() ? 0 : s.held.back().notBefore)});
        return;
    }
    deliverEndInput();
    deliverLive(e);
}

// The end of known frames: the rope is the visitor's from here. The state
// stays the frame's own until its input is due.
void reachEnd() {
    s.mode = Mode::Live;
    if (s.outcome == SessionOutcome::Replaying)
        s.outcome = SessionOutcome::Same;
    s.endInputDue = true;
}

void takeOver() {
    cutTrack(s.track, frameCount);
    dropKeyframesAfter(s.keyframes, frameCount);
    s.tookOverAt = frameCount;
    if (s.outcome == SessionOutcome::Replaying)
        s.outcome = SessionOutcome::TookOver;
    s.mode = Mode::Live;
    s.hashFrame = -1;
    releaseHeldButtons([](const InputEvent& e) { input(e, frameCount); });
}

void runUndrawnFrame() {
    runFrameInOrder(webSessionBeforeFrame, replayDisplayLogic,
                    [] { advanceFrame(scene, passSign, frameCount); });
    webSessionAfterFrame();
}

void finishSeek() {
    s.seekTarget = -1;
    s.redrawAsked = true;
}

bool sliceQueued = false;

void queueSeekSlice() {
    if (sliceQueued)
        return;
    sliceQueued = true;
    webSessionQueueSlice();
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

void restorePick(const PickState& p) {
    const int last = int(scene.positions.size()) - 1;
    scene.pickedIndex = p.picked;
    scene.grabPoint = p.grab;
    scene.dragTarget = p.target;
    scene.positions[0] = p.ends[0];
    scene.previousPositions[0] = p.ends[1];
    scene.positions[last] = p.ends[2];
    scene.previousPositions[last] = p.ends[3];
}

void startFresh() {
    resetToStartState();
    clearKeyframes(s.keyframes);
    s.track = SessionTrack{};
    s.mode = Mode::Live;
    s.outcome = SessionOutcome::Own;
    s.differsAt = -1;
    s.tookOverAt = -1;
    s.checkedTo = 0;
    s.held.clear();
    s.stepAsked = false;
    s.seekTarget = -1;
    s.credit = 0;
    s.hashFrame = -1;
    s.endInputDue = false;
    s.redrawAsked = true;
}

} // namespace

void webSessionInput(EventKind kind, int button, int x, int y) {
    const InputEvent e{frameCount, kind,
                       kind == EventKind::Press || kind == EventKind::Release ? button : 0,
                       std::clamp(x, MIN_X, MAX_X), std::clamp(y, MIN_Y, MAX_Y)};
    if (s.seekTarget >= 0)
        return;
    if (s.mode == Mode::Following) {
        // The track's pointer stays until the visitor takes over.
        if (kind != EventKind::Press)
            return;
        takeOver();
        // The pointer first: the press picks what the next display pass
        // finds under it.
        input({frameCount, EventKind::Passive, 0, e.x, e.y}, frameCount);
        input(e, frameCount + 1);
        return;
    }
    input(e, frameCount);
}

void sessionSeekSlice() {
    sliceQueued = false;
    if (s.seekTarget < 0)
        return;
    const double start = webSessionClock();
    while (frameCount < s.seekTarget && webSessionClock() - start < SEEK_SLICE_MS)
        runUndrawnFrame();
    if (frameCount < s.seekTarget)
        queueSeekSlice();
    else
        finishSeek();
}

bool webSessionWantsFrame(void (*display)()) {
    if (s.seekTarget >= 0) {
        queueSeekSlice();
        return false;
    }
    if (s.paused) {
        if (s.stepAsked) {
            s.stepAsked = false;
            s.redrawAsked = false;
            return true;
        }
        if (s.redrawAsked) {
            s.redrawAsked = false;
            const PickState kept = savePick();
            display();
            restorePick(kept);
        }
        return false;
    }
    s.redrawAsked = false;
    s.credit += s.speed;
    if (s.credit < NORMAL_SPEED)
        return false;
    // Above 1x the frames before the drawn one run undrawn, as a seek's do.
    for (; s.credit >= 2 * NORMAL_SPEED; s.credit -= NORMAL_SPEED)
        runUndrawnFrame();
    s.credit -= NORMAL_SPEED;
    return true;
}

void webSessionBeforeFrame() {
    if (s.mode == Mode::Following) {
        for (size_t k = firstEventOf(s.track, frameCount);
             k < s.track.events.size() && s.track.events[k].frame == frameCount; ++k)
            deliverEvent(s.track.events[k]);
        return;
    }
    deliverEndInput();
    size_t due = 0;
    while (due < s.held.size() && s.held[due].notBefore <= frameCount)
        deliverLive(s.held[due++].event);
    s.held.erase(s.held.begin(), s.held.begin() + long(due));
}

void webSessionAfterFrame() {
    offerKeyframe(s.keyframes);
    if (s.mode == Mode::Following) {
        uint64_t kept;
        if (keptHash(s.track, frameCount, kept)) {
            s.checkedTo = std::max(s.checkedTo, frameCount);
            if (hashBeforeInput() != kept && s.differsAt < 0) {
                s.differsAt = frameCount;
                // The visitor's own frames differing would be a fault of the
                // program's, not a link's.
                if (s.outcome != SessionOutcome::Own)
                    s.outcome = SessionOutcome::Differs;
            }
        }
        if (frameCount >= s.track.frames)
            reachEnd();
        return;
    }
    if (frameCount == s.track.frames + 1 && !s.track.full)
        trackFrame(s.track, frameCount % HASH_INTERVAL == 0 ? hashBeforeInput() : 0);
}

void webSessionTimed(double display, double simulation) {
    displayMs += display;
    ++displayPasses;
    simulationMs += simulation;
    ++simulationFrames;
}

double sessionFrameTimes(int which) {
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

void sessionSetPaused(bool paused) {
    s.paused = paused;
}

bool sessionPaused() {
    return s.paused;
}

void sessionStep() {
    sessionSetPaused(true);
    if (s.seekTarget < 0)
        s.stepAsked = true;
}

void sessionStepBack() {
    sessionSetPaused(true);
    if (s.seekTarget < 0 && frameCount > 0)
        sessionSeek(frameCount - 1);
}

void sessionSeek(int32_t frame) {
    const bool atLiveEnd = s.mode == Mode::Live && frameCount == s.track.frames;
    frame = std::max(0, std::min(frame, s.track.frames));
    if (atLiveEnd && frame == frameCount)
        return;
    if (atLiveEnd)
        trackKeepEndHash(s.track, hashBeforeInput());
    s.held.clear();
    s.stepAsked = false;
    s.endInputDue = false;
    // Live, the state may hold input of its frame: only a kept state is clean.
    if (frame < frameCount || s.mode == Mode::Live) {
        // Without a kept state before it, from the start state.
        const ProgramState* kept = keyframeAtOrBefore(s.keyframes, frame);
        if (kept)
            restoreProgramState(*kept);
        else
            resetToStartState();
        s.hashFrame = -1;
        s.mode = Mode::Following;
        if (frameCount >= s.track.frames)
            reachEnd();
    }
    s.seekTarget = frame;
    if (frameCount >= frame)
        finishSeek();
    else
        queueSeekSlice();
}

void sessionSetSpeed(int quarters) {
    for (int q : SPEED_QUARTERS)
        if (q == quarters)
            s.speed = quarters;
}

int sessionSpeed() {
    return s.speed;
}

void sessionRestart() {
    startFresh();
}

void sessionOpen(const Recording& recording, int32_t moment, bool fullSpeed) {
    startFresh();
    s.track = trackFromRecording(recording);
    s.rope = recording.rope;
    s.outcome = SessionOutcome::Replaying;
    s.mode = Mode::Following;
    if (s.track.frames == 0)
        reachEnd();
    sessionSetPaused(moment >= 0);
    if (moment >= 0)
        sessionSeek(moment);
    else if (fullSpeed)
        sessionSeek(s.track.frames);
}

void sessionFinishAtFullSpeed() {
    if (s.mode == Mode::Following && s.seekTarget < 0)
        sessionSeek(s.track.frames);
}

void sessionRedraw() {
    s.redrawAsked = true;
}

void sessionWarmUp() {
    // About as long as the engines take to find the function hot, a few
    // milliseconds once it is optimised.
    constexpr int WARM_UP_FRAMES = 60;
    // Run on the program's own rope and put back as it was: a kept state
    // restores to the same bits.
    static ProgramState saved;
    captureProgramState(saved);
    for (int k = 0; k < WARM_UP_FRAMES; ++k)
        advanceFrame(scene, passSign, frameCount);
    restoreProgramState(saved);
}

Recording sessionRecording() {
    if (s.mode == Mode::Live && frameCount == s.track.frames)
        trackKeepEndHash(s.track, hashBeforeInput());
    return trackRecording(s.track);
}

int32_t sessionFrame() {
    return frameCount;
}

int32_t sessionFrames() {
    return s.track.frames;
}

bool sessionSeeking() {
    return s.seekTarget >= 0;
}

bool sessionFollowing() {
    return s.mode == Mode::Following;
}

SessionOutcome sessionOutcome() {
    return s.outcome;
}

int32_t sessionDiffersAt() {
    return s.differsAt;
}

int32_t sessionTookOverAt() {
    return s.tookOverAt;
}

int32_t sessionCheckedTo() {
    return s.checkedTo;
}

std::string sessionDiffersSentence() {
    if (s.differsAt < 0)
        return "";
    std::string sentence = differsClause(s.rope, s.differsAt) + ".";
    sentence[0] = char(sentence[0] - 'a' + 'A');
    return sentence;
}

bool sessionFull() {
    return s.track.full;
}

int32_t sessionInputEvents() {
    return int32_t(s.track.events.size());
}

std::vector<uint8_t> sessionInputMarks(int parts) {
    std::vector<uint8_t> marks(size_t(std::max(parts, 0)), 0);
    if (parts <= 0)
        return marks;
    const int32_t frames = std::max(s.track.frames, 1);
    for (const InputEvent& e : s.track.events)
        if (e.kind != EventKind::Passive && e.frame < s.track.frames)
            marks[size_t(int64_t(e.frame) * parts / frames)] = 1;
    return marks;
}
