#include "session/session.h"

#include <algorithm>
#include <cmath>

#include "app/globals.h"
#include "app/program_state.h"
#include "app/start_state.h"
#include "app/state_hash.h"
#include "replay/frame_order.h"
#include "replay/recording_binary.h"
#include "replay/recording_link.h"
#include "replay/replay.h"
#include "replay/replay_outcome.h"
#include "session/keyframes.h"
#include "session/session_track.h"
#include "sim/step.h"

namespace {

// Input that arrived while paused (or behind a press put off a frame), for
// the frame it may reach the program at. A visitor cannot press and move
// this much between two steps; past it, events are dropped.
struct HeldEvent {
    InputEvent event;
    int32_t notBefore;
};
constexpr size_t MAX_HELD_EVENTS = 1024;

// What a take-over cut off, kept so that it can be undone: the track and the
// kept states as they were, and what had been found along them.
struct CutOff {
    bool kept = false;
    int32_t at = 0;
    SessionTrack track;
    Keyframes keyframes;
    SessionOutcome outcome = SessionOutcome::Own;
    int32_t differsAt = -1, tookOverAt = -1, checkedTo = 0;
    bool unshared = false;
};

struct Session {
    // What the session is doing; it changes only by fire().
    SessionState state = SessionState::LiveRunning;
    // The frame the Seeking states go to.
    int32_t seekTarget = 0;
    SessionTrack track;
    // Which rope made the recording opened last (replay/rope_digest.h).
    uint32_t rope = ROPE_DIGEST;
    Keyframes keyframes;
    SessionOutcome outcome = SessionOutcome::Own;
    // Kept over a fresh start, so that the page sees every change.
    int32_t outcomeEpoch = 0;
    int32_t differsAt = -1;
    int32_t tookOverAt = -1;
    int32_t checkedTo = 0;
    bool unshared = false;
    CutOff cutOff;
    // The canvas does not show the frame: a paused session draws it again.
    bool pictureStale = true;
    // The visitor's choice, kept over a fresh start.
    int speed = NORMAL_SPEED;
    // Frames owed at speeds other than 1x, in quarters of a frame.
    int credit = 0;
    std::vector<HeldEvent> held;
    // The hash after the last frame, taken before input changed it (an orbit
    // moves the camera between two frames). -1: not taken since that frame.
    int32_t hashFrame = -1;
    uint64_t hashAfterFrame = 0;
    // At the end of known frames, the input of the frame there is still to
    // reach the program (before that frame runs, or the visitor's first).
    bool endInputDue = false;
    // Seek slices the page was asked for and has not run yet. A fresh start
    // forgets one on its way: it then finds no seek, or runs one slice early.
    int slicesQueued = 0;
    // The clip's marks, or -1 (sessionMarkStart).
    int32_t markStart = -1, markEnd = -1;
};

Session s;

// A clip being exported (sessionExportBegin): its frames, fixed as it
// starts, and the program's state to come back to.
struct ClipExport {
    bool on = false;
    int32_t first = 0, last = 0;
    ProgramState before;
    std::string name, link;
};
ClipExport clipExport;

// Time spent since load, for the overlay: the display passes and
// simulation frames run, and their milliseconds.
struct FrameTimes {
    double displayMs = 0, simulationMs = 0;
    int displayPasses = 0, simulationFrames = 0;
};
FrameTimes times;

bool isLive(SessionState state) {
    return state == SessionState::LiveRunning || state == SessionState::LivePaused ||
           state == SessionState::LiveStepping;
}

bool isSeeking(SessionState state) {
    return state == SessionState::SeekingThenRunning || state == SessionState::SeekingThenPaused;
}

bool isStepping(SessionState state) {
    return state == SessionState::LiveStepping || state == SessionState::FollowingStepping;
}

bool isRunning(SessionState state) {
    return state == SessionState::LiveRunning || state == SessionState::FollowingRunning;
}

// Moves along SESSION_TRANSITIONS; false when the table has no row for the
// event in this state (and where the frame is), which leaves it as it is.
bool fire(SessionChange change) {
    const bool atEnd = frameCount >= s.track.frames;
    for (const SessionTransition& t : SESSION_TRANSITIONS)
        if (t.from == s.state && t.change == change &&
            (t.where == AtEnd::Either || (t.where == AtEnd::Yes) == atEnd)) {
            s.state = t.to;
            return true;
        }
    return false;
}

void setOutcome(SessionOutcome outcome) {
    if (s.outcome == outcome)
        return;
    s.outcome = outcome;
    ++s.outcomeEpoch;
}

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
// while frames wait, so that a paused state stays as it was shown.
void input(const InputEvent& e, int32_t notBefore) {
    if (!isRunning(s.state) || !s.held.empty() || notBefore > frameCount) {
        if (s.held.size() < MAX_HELD_EVENTS)
            s.held.push_back(
                {e, std::max(notBefore, s.held.empty() ? 0 : s.held.back().notBefore)});
        return;
    }
    deliverEndInput();
    deliverLive(e);
}

// Arrived live at the end of known frames: the rope is the visitor's from
// here. The state stays the frame's own until its input is due.
void reachEnd() {
    if (s.outcome == SessionOutcome::Replaying)
        setOutcome(SessionOutcome::Same);
    s.endInputDue = true;
}

// The track cut at the frame shown, what came after kept for an undo; the
// session has fired Press (it runs live).
void takeOver() {
    s.cutOff = CutOff{true,        frameCount,   s.track,     s.keyframes, s.outcome,
                      s.differsAt, s.tookOverAt, s.checkedTo, s.unshared};
    cutTrack(s.track, frameCount);
    dropKeyframesAfter(s.keyframes, frameCount);
    // Marks past the cut named frames that are gone: they come back to it.
    s.markStart = std::min(s.markStart, frameCount);
    s.markEnd = std::min(s.markEnd, frameCount);
    s.tookOverAt = frameCount;
    ++s.outcomeEpoch;
    if (s.outcome == SessionOutcome::Replaying)
        setOutcome(SessionOutcome::TookOver);
    s.hashFrame = -1;
    releaseHeldButtons([](const InputEvent& e) { input(e, frameCount); });
}

// The track's input of the frame about to run, to the program.
void deliverTrackInput() {
    for (size_t k = firstEventOf(s.track, frameCount);
         k < s.track.events.size() && s.track.events[k].frame == frameCount; ++k)
        deliverEvent(s.track.events[k]);
}

void runUndrawnFrame() {
    runFrameInOrder(webSessionBeforeFrame, replayDisplayLogic,
                    [] { advanceFrame(scene, passSign, frameCount); });
    webSessionAfterFrame();
}

void finishSeek() {
    fire(SessionChange::SeekDone);
    if (isLive(s.state))
        reachEnd();
    s.pictureStale = true;
}

void queueSeekSlice() {
    if (s.slicesQueued > 0)
        return;
    ++s.slicesQueued;
    webSessionQueueSlice();
}

// The seek itself, the session in a Seeking state: to `frame` (within the
// track) from the kept state before it, or on from the frame shown.
void seekTo(int32_t frame, bool fromKeptState) {
    s.held.clear();
    s.endInputDue = false;
    if (fromKeptState) {
        // Without a kept state before it, from the start state.
        const ProgramState* kept = keyframeAtOrBefore(s.keyframes, frame);
        if (kept)
            restoreProgramState(*kept);
        else
            resetToStartState();
        s.hashFrame = -1;
    }
    s.seekTarget = frame;
    if (frameCount >= frame)
        finishSeek();
    else
        queueSeekSlice();
}

// The start state and an empty track, the visitor's own, after `event` (a
// restart, an opening) moved the state along the table. Everything else
// starts afresh but the speed chosen and the outcome's count.
void startFresh(SessionChange event) {
    fire(event);
    Session fresh;
    fresh.state = s.state;
    fresh.speed = s.speed;
    fresh.outcomeEpoch = s.outcomeEpoch + 1;
    s = std::move(fresh);
    resetToStartState();
}

// A paused frame drawn again: its pick step may change the state (a drag's
// pins follow the pointer), which stays as it was shown.
void redrawPaused(void (*display)()) {
    static ProgramState kept;
    captureProgramState(kept);
    display();
    restoreProgramState(kept);
}

} // namespace

SessionState sessionState() {
    return s.state;
}

void webSessionInput(EventKind kind, int button, int x, int y) {
    const InputEvent e{frameCount, kind,
                       kind == EventKind::Press || kind == EventKind::Release ? button : 0,
                       std::clamp(x, MIN_X, MAX_X), std::clamp(y, MIN_Y, MAX_Y)};
    if (isSeeking(s.state) || clipExport.on)
        return;
    if (!isLive(s.state)) {
        // The track's pointer stays until the visitor takes over.
        if (kind != EventKind::Press)
            return;
        fire(SessionChange::Press);
        takeOver();
        s.unshared = true;
        // The pointer first: the press picks what the next display pass
        // finds under it.
        input({frameCount, EventKind::Passive, 0, e.x, e.y}, frameCount);
        input(e, frameCount + 1);
        return;
    }
    if (kind == EventKind::Press) {
        s.unshared = true;
        fire(SessionChange::Press);
    }
    input(e, frameCount);
}

void sessionSeekSlice() {
    s.slicesQueued = std::max(0, s.slicesQueued - 1);
    if (!isSeeking(s.state))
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
    if (clipExport.on)
        return false;
    if (isSeeking(s.state)) {
        queueSeekSlice();
        return false;
    }
    if (isStepping(s.state)) {
        s.pictureStale = false;
        return true;
    }
    if (!isRunning(s.state)) {
        if (s.pictureStale) {
            s.pictureStale = false;
            redrawPaused(display);
        }
        return false;
    }
    s.pictureStale = false;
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
    if (!isLive(s.state)) {
        deliverTrackInput();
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
    if (!isLive(s.state)) {
        uint64_t kept;
        if (keptHash(s.track, frameCount, kept)) {
            s.checkedTo = std::max(s.checkedTo, frameCount);
            if (hashBeforeInput() != kept && s.differsAt < 0) {
                s.differsAt = frameCount;
                // The visitor's own frames differing would be a fault of the
                // program's, not a link's.
                if (s.outcome != SessionOutcome::Own)
                    setOutcome(SessionOutcome::Differs);
            }
        }
        // A seek ends at its target, which finishSeek sees.
        if (!isSeeking(s.state) && fire(SessionChange::FrameRan) && isLive(s.state))
            reachEnd();
        return;
    }
    fire(SessionChange::FrameRan);
    if (frameCount == s.track.frames + 1 && !s.track.full)
        trackFrame(s.track, frameCount % HASH_INTERVAL == 0 ? hashBeforeInput() : 0);
}

void webSessionTimed(double display, double simulation) {
    times.displayMs += display;
    ++times.displayPasses;
    times.simulationMs += simulation;
    ++times.simulationFrames;
}

void sessionSetPaused(bool paused) {
    fire(paused ? SessionChange::Pause : SessionChange::Run);
}

bool sessionPaused() {
    return !isRunning(s.state) && s.state != SessionState::SeekingThenRunning;
}

void sessionStep() {
    fire(SessionChange::Step);
}

void sessionStepBack() {
    fire(SessionChange::Pause);
    if (!isSeeking(s.state) && frameCount > 0)
        sessionSeek(frameCount - 1);
}

void sessionSeek(int32_t frame) {
    const bool live = isLive(s.state);
    frame = std::max(0, std::min(frame, s.track.frames));
    if (live && frame == frameCount)
        return;
    if (live)
        trackKeepEndHash(s.track, hashBeforeInput());
    fire(SessionChange::Seek);
    // Live, the state may hold input of its frame: only a kept state is clean.
    seekTo(frame, frame < frameCount || live);
}

void sessionSetSpeed(int quarters) {
    for (const SessionSpeed& speed : SESSION_SPEEDS)
        if (speed.quarters == quarters)
            s.speed = quarters;
}

int sessionSpeed() {
    return s.speed;
}

void sessionRestart() {
    startFresh(SessionChange::Restart);
}

int32_t sessionOpensAt(const Recording& recording, int32_t moment) {
    return moment < 0 ? -1 : std::min(moment, recording.frames);
}

void sessionOpen(const Recording& recording, int32_t moment, bool fullSpeed) {
    // Played at its pace, a recording of no frames is at its end at once.
    const bool toEnd = fullSpeed || recording.frames == 0;
    startFresh(moment >= 0 ? SessionChange::OpenAt
               : toEnd     ? SessionChange::OpenToEnd
                           : SessionChange::OpenToRun);
    s.track = trackFromRecording(recording);
    s.rope = recording.rope;
    setOutcome(SessionOutcome::Replaying);
    if (moment >= 0)
        seekTo(sessionOpensAt(recording, moment), false);
    else if (toEnd)
        seekTo(s.track.frames, false);
}

void sessionUndoTakeOver() {
    if (!s.cutOff.kept || !fire(SessionChange::Undo))
        return;
    CutOff c = std::move(s.cutOff);
    s.cutOff = CutOff{};
    s.track = std::move(c.track);
    s.keyframes = std::move(c.keyframes);
    s.outcome = c.outcome;
    ++s.outcomeEpoch;
    s.differsAt = c.differsAt;
    s.tookOverAt = c.tookOverAt;
    s.checkedTo = c.checkedTo;
    s.unshared = c.unshared;
    seekTo(c.at, true);
}

bool sessionCanUndo() {
    return s.cutOff.kept;
}

void sessionFinishAtFullSpeed() {
    if (!isLive(s.state) && !isSeeking(s.state))
        sessionSeek(s.track.frames);
}

void sessionRedraw() {
    s.pictureStale = true;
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
    if (isLive(s.state) && frameCount == s.track.frames)
        trackKeepEndHash(s.track, hashBeforeInput());
    return trackRecording(s.track);
}

Recording sessionShare() {
    s.unshared = false;
    s.cutOff = CutOff{};
    return sessionRecording();
}

bool sessionUnshared() {
    return s.unshared;
}

int32_t sessionFrame() {
    return frameCount;
}

int32_t sessionFrames() {
    return s.track.frames;
}

bool sessionSeeking() {
    return isSeeking(s.state);
}

bool sessionFollowing() {
    return !isLive(s.state);
}

SessionOutcome sessionOutcome() {
    return s.outcome;
}

bool sessionReplayRunning() {
    return (s.outcome == SessionOutcome::Replaying || s.outcome == SessionOutcome::Differs) &&
           (isSeeking(s.state) || s.state == SessionState::FollowingRunning);
}

int32_t sessionDiffersAt() {
    return s.differsAt;
}

int32_t sessionTookOverAt() {
    return s.tookOverAt;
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

namespace {

// A mark on the track as it is now: past its end (an undo gave back a
// shorter track), at its end.
int32_t markOnTrack(int32_t mark) {
    return mark < 0 ? -1 : std::min(mark, s.track.frames);
}

int32_t frameOnTrack() {
    return std::max(0, std::min(frameCount, s.track.frames));
}

} // namespace

void sessionMarkStart() {
    s.markStart = frameOnTrack();
    if (markOnTrack(s.markEnd) < s.markStart)
        s.markEnd = -1;
}

void sessionMarkEnd() {
    s.markEnd = frameOnTrack();
    if (markOnTrack(s.markStart) > s.markEnd)
        s.markStart = -1;
}

int32_t sessionClipEnd() {
    if (clipExport.on)
        return clipExport.last;
    const int32_t end = markOnTrack(s.markEnd);
    return std::max(end >= 0 ? end : frameOnTrack(), markOnTrack(s.markStart));
}

int32_t sessionClipStart() {
    if (clipExport.on)
        return clipExport.first;
    const int32_t start = markOnTrack(s.markStart);
    return start >= 0 ? start : std::max(0, sessionClipEnd() - (CLIP_DEFAULT_FRAMES - 1));
}

namespace {

// A short digest of a recording's bytes (64-bit FNV-1a, its first 24 bits
// in hex): enough to tell two sessions' files apart by name.
std::string shortDigest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325u;
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001b3u;
    std::string text;
    for (int shift = 60; shift >= 40; shift -= 4)
        text += "0123456789abcdef"[(h >> shift) & 15];
    return text;
}

// One frame along the track, undrawn, touching nothing of the session's but
// the program's state (which sessionExportEnd puts back).
void runTrackFrame() {
    runFrameInOrder(deliverTrackInput, replayDisplayLogic,
                    [] { advanceFrame(scene, passSign, frameCount); });
}

} // namespace

bool sessionExportBegin() {
    if (clipExport.on || isSeeking(s.state))
        return false;
    const Recording recording = sessionRecording();
    clipExport.first = sessionClipStart();
    clipExport.last = sessionClipEnd();
    clipExport.name = "strandix-" + std::to_string(clipExport.first) + "-" +
                      std::to_string(clipExport.last) + "-" +
                      shortDigest(encodeRecording(recording));
    clipExport.link = recordingLinkFragment(recording, clipExport.first);
    captureProgramState(clipExport.before);
    // As a seek goes there: the same rope the timeline shows at each frame.
    if (const ProgramState* kept = keyframeAtOrBefore(s.keyframes, clipExport.first))
        restoreProgramState(*kept);
    else
        resetToStartState();
    while (frameCount < clipExport.first)
        runTrackFrame();
    clipExport.on = true;
    return true;
}

bool sessionExportNext() {
    if (!clipExport.on || frameCount >= clipExport.last)
        return false;
    runTrackFrame();
    return true;
}

void sessionExportEnd() {
    if (!clipExport.on)
        return;
    restoreProgramState(clipExport.before);
    clipExport.on = false;
    s.pictureStale = true;
}

bool sessionExporting() {
    return clipExport.on;
}

std::string sessionExportName() {
    return clipExport.name;
}

std::string sessionExportLink() {
    return clipExport.link;
}

void sessionDrawShown(void (*display)()) {
    redrawPaused(display);
}

double sessionFigure(int code) {
    switch (SessionFigure(code)) {
    case SessionFigure::Frame:
        return frameCount;
    case SessionFigure::Frames:
        return s.track.frames;
    case SessionFigure::DiffersAt:
        return s.differsAt;
    case SessionFigure::TookOverAt:
        return s.tookOverAt;
    case SessionFigure::CheckedTo:
        return s.checkedTo;
    case SessionFigure::State:
        return int(s.state);
    case SessionFigure::Running:
        return isRunning(s.state);
    case SessionFigure::Seeking:
        return isSeeking(s.state);
    case SessionFigure::Following:
        return !isLive(s.state);
    case SessionFigure::Outcome:
        return int(s.outcome);
    case SessionFigure::OutcomeEpoch:
        return s.outcomeEpoch;
    case SessionFigure::ReplayRunning:
        return sessionReplayRunning();
    case SessionFigure::Unshared:
        return s.unshared;
    case SessionFigure::CanUndo:
        return s.cutOff.kept;
    case SessionFigure::InputEvents:
        return double(s.track.events.size());
    case SessionFigure::Speed:
        return s.speed;
    case SessionFigure::DisplayPasses:
        return times.displayPasses;
    case SessionFigure::DisplayMs:
        return times.displayMs;
    case SessionFigure::SimulationFrames:
        return times.simulationFrames;
    case SessionFigure::SimulationMs:
        return times.simulationMs;
    case SessionFigure::MarkStart:
        return markOnTrack(s.markStart);
    case SessionFigure::MarkEnd:
        return markOnTrack(s.markEnd);
    case SessionFigure::ClipStart:
        return sessionClipStart();
    case SessionFigure::ClipEnd:
        return sessionClipEnd();
    case SessionFigure::Exporting:
        return clipExport.on;
    case SessionFigure::Count:
        break;
    }
    return std::nan("");
}

void sessionReadFigures(double (&figures)[int(SessionFigure::Count)]) {
    for (int k = 0; k < int(SessionFigure::Count); ++k)
        figures[k] = sessionFigure(k);
}
