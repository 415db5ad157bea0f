// The page's session natively: what it decides (pause, step, seek, take over,
// share, a link's replay) checked against the replay core on the golden
// recordings. The browser tests keep only what needs a browser.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/start_state.h"
#include "app/state_hash.h"
#include "replay/frame_order.h"
#include "replay/recording.h"
#include "replay/recording_link.h"
#include "replay/replay.h"
#include "session/keyframes.h"
#include "session/session.h"
#include "sessions.h"
#include "sim/step.h"
#include "tests/support/golden_recording.h"

double webSessionClock() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Slices run when settle asks for them.
void webSessionQueueSlice() {}

namespace {

// The page's display pass, less its drawing.
void display() {
    replayDisplayLogic();
}

// One animation frame of the page, as the frame loop runs it.
void animationFrame() {
    if (!webSessionWantsFrame(display))
        return;
    runFrameInOrder(webSessionBeforeFrame, display,
                    [] { advanceFrame(scene, passSign, frameCount); });
    webSessionAfterFrame();
}

// Until a seek or a replay at full speed is done (bounded), slice after
// slice as the page runs them, then the animation frame that shows it.
void settle() {
    for (int k = 0; k < 100000 && sessionSeeking(); ++k)
        sessionSeekSlice();
    ASSERT_FALSE(sessionSeeking());
    animationFrame();
}

const char* const GOLDEN[] = {"end-drags", "interior-drag", "orbit-drag", "orbit-hold", "still"};

// The replay core's hash after every frame (index = frames run).
std::vector<uint64_t> coreHashes(const Recording& r) {
    Replay replay;
    startReplay(replay, r);
    std::vector<uint64_t> hashes{stateHash()};
    while (!replayDone(replay)) {
        replayFrame(replay);
        hashes.push_back(stateHash());
    }
    return hashes;
}

// A recording replayed by the replay core: the first kept frame that
// differs, or -1.
int32_t replaysTo(const Recording& r) {
    Replay replay;
    startReplay(replay, r);
    while (!replayDone(replay))
        replayFrame(replay);
    return replay.differsAt;
}

uint64_t hashNow() {
    return stateHash();
}

// The recording's events of one frame, given to the session as a visitor's.
void giveEventsOf(const Recording& r, int32_t frame) {
    for (const InputEvent& e : r.events)
        if (e.frame == frame)
            webSessionInput(e.kind, e.button, e.x, e.y);
}

// The visitor plays the recording's input live for `frames` frames.
void playLive(const Recording& r, int32_t frames) {
    for (int32_t f = frameCount; f < frames; ++f) {
        giveEventsOf(r, f);
        animationFrame();
    }
}

class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        sessionRestart();
        sessionSetPaused(false);
        sessionSetSpeed(NORMAL_SPEED);
    }
};

TEST_F(Session, SeeksBothWaysReachTheReplayCoresHashAtEveryFrame) {
    for (const char* name : GOLDEN) {
        const Recording r = golden(name);
        const std::vector<uint64_t> core = coreHashes(r);
        sessionOpen(r, -1, true);
        settle();
        ASSERT_EQ(int(sessionOutcome()), int(SessionOutcome::Same)) << name;
        sessionSetPaused(true);
        // Every kept frame, from the end back, then forward again.
        const std::vector<int32_t> kept = hashFrames(r.frames);
        for (auto f = kept.rbegin(); f != kept.rend(); ++f) {
            sessionSeek(*f);
            settle();
            ASSERT_EQ(hashNow(), r.hashes[size_t(kept.rend() - f - 1)]) << name << " at " << *f;
        }
        for (size_t k = 0; k < kept.size(); ++k) {
            sessionSeek(kept[k]);
            settle();
            ASSERT_EQ(hashNow(), r.hashes[k]) << name << " at " << kept[k];
        }
        // Frames between kept states, both ways, and steps back.
        for (int32_t f : {r.frames - 1, 1, 17, r.frames / 2 + 7, 0, r.frames / 3 - 1}) {
            sessionSeek(f);
            settle();
            ASSERT_EQ(frameCount, f) << name;
            ASSERT_EQ(hashNow(), core[size_t(f)]) << name << " at " << f;
        }
        sessionSeek(r.frames / 2);
        settle();
        for (int k = 1; k <= 20; ++k) {
            sessionStepBack();
            settle();
            ASSERT_EQ(hashNow(), core[size_t(r.frames / 2 - k)]) << name << " back " << k;
        }
        EXPECT_EQ(sessionDiffersAt(), -1) << name;
    }
}

TEST(SessionKeyframes, KeptStatesThinnedOutStillRunOnToTheSameHashes) {
    const Recording r = golden("orbit-drag");
    const std::vector<uint64_t> core = coreHashes(r);
    Keyframes keyframes;
    keyframes.capacity = 6;
    Replay replay;
    startReplay(replay, r);
    offerKeyframe(keyframes);
    while (!replayDone(replay)) {
        replayFrame(replay);
        offerKeyframe(keyframes);
    }
    ASSERT_LE(keyframes.kept.size(), keyframes.capacity);
    EXPECT_GT(keyframes.spacing, FIRST_KEYFRAME_SPACING);
    for (const ProgramState& kept : keyframes.kept) {
        EXPECT_EQ(kept.frameCount % keyframes.spacing, 0);
        ASSERT_EQ(keyframeAtOrBefore(keyframes, kept.frameCount + 1), &kept);
        // A replay run to the kept frame, its state then swapped for the kept
        // one: run on, it reaches the core's hashes.
        Replay onward;
        startReplay(onward, r);
        while (onward.frame < kept.frameCount)
            replayFrame(onward);
        restoreProgramState(kept);
        ASSERT_EQ(hashNow(), core[size_t(kept.frameCount)]) << kept.frameCount;
        for (int k = 0; k < keyframes.spacing && !replayDone(onward); ++k) {
            replayFrame(onward);
            ASSERT_EQ(hashNow(), core[size_t(onward.frame)]) << "from " << kept.frameCount;
        }
    }
}

TEST(SessionKeyframes, TheLongestSessionFitsTheBudget) {
    resetToStartState();
    Keyframes keyframes;
    for (frameCount = 0; frameCount <= MAX_FRAMES; ++frameCount)
        offerKeyframe(keyframes);
    EXPECT_LE(keyframes.kept.size() * programStateBytes(), KEYFRAME_BUDGET_BYTES);
    // A seek runs fewer frames than the spacing from the state before it.
    EXPECT_LE(keyframes.spacing, 512);
    EXPECT_EQ(keyframes.kept.back().frameCount, MAX_FRAMES / keyframes.spacing * keyframes.spacing);
    std::printf("%d frames: %zu states of %zu bytes kept (at most %zu), %d frames apart\n",
                MAX_FRAMES, keyframes.kept.size(), programStateBytes(), keyframeCapacity(),
                keyframes.spacing);
    resetToStartState();
}

TEST_F(Session, StepRunsOneFrameAndStepBackUndoesIt) {
    const Recording r = golden("orbit-drag");
    playLive(r, 700);
    sessionSetPaused(true);
    const uint64_t before = hashNow();
    sessionStep();
    for (int k = 0; k < 3; ++k)
        animationFrame();
    EXPECT_EQ(frameCount, 701);
    sessionStepBack();
    settle();
    EXPECT_EQ(frameCount, 700);
    EXPECT_EQ(hashNow(), before);
    EXPECT_TRUE(sessionPaused());
}

TEST_F(Session, RestartPutsTheStartStateBack) {
    resetToStartState();
    const uint64_t start = hashNow();
    const Recording r = golden("orbit-drag");
    for (bool replaying : {false, true}) {
        if (replaying) {
            sessionOpen(r, -1, false);
            for (int k = 0; k < 900; ++k)
                animationFrame();
        } else {
            playLive(r, 900);
        }
        ASSERT_NE(hashNow(), start);
        sessionRestart();
        EXPECT_EQ(hashNow(), start) << (replaying ? "during a replay" : "live");
        EXPECT_EQ(sessionFrames(), 0);
        EXPECT_FALSE(sessionFollowing());
        EXPECT_EQ(int(sessionOutcome()), int(SessionOutcome::Own));
    }
}

// What the visitor played, shared and replayed by the replay core, is the
// golden rope: the core's hash at every kept frame is the golden one.
TEST_F(Session, PlayedLiveRecordsTheGoldenRecording) {
    for (const char* name : {"end-drags", "orbit-hold"}) {
        sessionRestart();
        const Recording r = golden(name);
        playLive(r, r.frames);
        const Recording shared = sessionShare();
        ASSERT_EQ(shared.frames, r.frames) << name;
        const std::vector<uint64_t> core = coreHashes(shared);
        const std::vector<int32_t> kept = hashFrames(r.frames);
        for (size_t k = 0; k < kept.size(); ++k)
            ASSERT_EQ(core[size_t(kept[k])], r.hashes[k]) << name << " at " << kept[k];
        EXPECT_EQ(replaysTo(shared), -1) << name;
    }
}

// Warmed while the choice is shown, mid-drag: the rope, the frame and every
// kept hash after are as without it.
TEST_F(Session, WarmingUpLeavesTheSessionAsItWas) {
    const Recording r = golden("interior-drag");
    playLive(r, 400);
    ASSERT_TRUE(scene.dragging) << "the recording drags at frame 400";
    sessionSetPaused(true);
    const uint64_t before = hashNow();
    sessionWarmUp();
    EXPECT_EQ(hashNow(), before);
    EXPECT_EQ(frameCount, 400);
    sessionSetPaused(false);
    playLive(r, r.frames);
    EXPECT_EQ(sessionRecording().hashes, r.hashes);
}

TEST_F(Session, ShareHoldsOnlyTheFramesThatRan) {
    const Recording r = golden("orbit-drag");
    playLive(r, 1000);
    // Input of frame 1000, which has not run.
    webSessionInput(EventKind::Press, BUTTON_RIGHT, 300, 300);
    webSessionInput(EventKind::Motion, 0, 340, 320);
    const Recording shared = sessionRecording();
    EXPECT_EQ(shared.frames, 1000);
    for (const InputEvent& e : shared.events)
        ASSERT_LT(e.frame, 1000);
    EXPECT_EQ(replaysTo(shared), -1);
}

TEST_F(Session, PausedRedrawLeavesThePinsWhereTheyAre) {
    const Recording r = golden("end-drags");
    // Into a drag of an end, then the pointer moves and the page pauses
    // before the next display pass.
    int32_t f = 0;
    for (;
         f < r.frames && !(scene.dragging && (scene.pickedIndex == 0 || scene.pickedIndex == 127));
         ++f) {
        giveEventsOf(r, f);
        animationFrame();
    }
    ASSERT_LT(f, r.frames) << "the recording drags no end";
    webSessionInput(EventKind::Motion, 0, mouseX + 60, mouseY - 40);
    sessionSetPaused(true);
    const uint64_t before = hashNow();
    sessionRedraw();
    animationFrame();
    EXPECT_EQ(hashNow(), before);
    sessionSetPaused(false);
    for (int k = 0; k < 30; ++k)
        animationFrame();
    EXPECT_EQ(replaysTo(sessionRecording()), -1);
}

TEST_F(Session, AReplayIsTheSameRopeOnlyWhenEveryKeptHashIs) {
    const Recording r = golden("interior-drag");
    const struct {
        int spoilt; // index of the kept hash changed, or -1
        SessionOutcome outcome;
    } cases[] = {{-1, SessionOutcome::Same},
                 {3, SessionOutcome::Differs},
                 {int(r.hashes.size()) - 1, SessionOutcome::Differs}};
    for (const auto& c : cases) {
        Recording link = r;
        if (c.spoilt >= 0)
            link.hashes[size_t(c.spoilt)] ^= 1;
        sessionOpen(link, -1, true);
        settle();
        EXPECT_EQ(int(sessionOutcome()), int(c.outcome)) << c.spoilt;
        EXPECT_EQ(sessionDiffersAt(), c.spoilt < 0 ? -1 : hashFrames(r.frames)[size_t(c.spoilt)]);
        EXPECT_FALSE(sessionPaused()) << "the rope is the visitor's after a replay";
    }
}

TEST_F(Session, TakingOverKeepsTheRecordingUpToThere) {
    const Recording r = golden("orbit-drag");
    for (bool paused : {true, false}) {
        const int32_t at = paused ? 1500 : 700;
        if (paused) {
            sessionOpen(r, at, false);
            settle();
        } else {
            sessionOpen(r, -1, false);
            for (int k = 0; k < 2 * at && frameCount < at; ++k)
                animationFrame();
        }
        ASSERT_EQ(frameCount, at);
        ASSERT_TRUE(sessionFollowing());
        webSessionInput(EventKind::Motion, 0, 10, 10); // no take-over: only a press is
        ASSERT_TRUE(sessionFollowing());
        webSessionInput(EventKind::Press, BUTTON_RIGHT, 420, 300);
        EXPECT_FALSE(sessionFollowing());
        EXPECT_EQ(sessionTookOverAt(), at);
        EXPECT_EQ(int(sessionOutcome()), int(SessionOutcome::TookOver));
        sessionSetPaused(false);
        for (int k = 0; k < 200; ++k) {
            webSessionInput(EventKind::Motion, 0, 420 + k, 300 + k / 2);
            animationFrame();
        }
        webSessionInput(EventKind::Release, BUTTON_RIGHT, 620, 400);
        for (int k = 0; k < 50; ++k)
            animationFrame();
        const Recording shared = sessionRecording();
        EXPECT_EQ(shared.frames, at + 250);
        size_t before = 0;
        while (before < r.events.size() && r.events[before].frame < at)
            ++before;
        ASSERT_GT(shared.events.size(), before);
        for (size_t k = 0; k < before; ++k)
            ASSERT_EQ(shared.events[k].frame, r.events[k].frame) << k;
        for (size_t k = 0; k < size_t(at / HASH_INTERVAL); ++k)
            ASSERT_EQ(shared.hashes[k], r.hashes[k]) << k;
        EXPECT_EQ(replaysTo(shared), -1) << (paused ? "paused" : "running");
    }
}

TEST_F(Session, RewoundOwnSessionPlaysAgainUntilTouched) {
    const Recording r = golden("end-drags");
    playLive(r, 1234);
    const Recording first = sessionRecording();
    sessionSeek(200);
    settle();
    EXPECT_TRUE(sessionFollowing());
    for (int k = 0; k < 2 * 1234 && frameCount < 1234; ++k)
        animationFrame();
    EXPECT_FALSE(sessionFollowing());
    EXPECT_EQ(int(sessionOutcome()), int(SessionOutcome::Own));
    EXPECT_EQ(sessionDiffersAt(), -1);
    const Recording again = sessionRecording();
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.hashes, first.hashes);
    EXPECT_EQ(again.events.size(), first.events.size());
    // Touched at 600: the rest is new.
    sessionSetPaused(true);
    sessionSeek(600);
    settle();
    webSessionInput(EventKind::Press, BUTTON_LEFT, 100, 100);
    EXPECT_EQ(sessionFrames(), 600);
    sessionSetPaused(false);
    for (int k = 0; k < 100; ++k)
        animationFrame();
    EXPECT_EQ(sessionFrames(), 700);
    EXPECT_EQ(replaysTo(sessionRecording()), -1);
}

TEST_F(Session, AReplayEndingMidDragLetsGoAsRecordedInput) {
    const Recording whole = golden("end-drags");
    const std::vector<uint64_t> core = coreHashes(whole);
    // Cut short where a button is held.
    Replay replay;
    startReplay(replay, whole);
    while (!replayDone(replay) && !(scene.dragging && replay.frame > 100))
        replayFrame(replay);
    ASSERT_TRUE(scene.dragging);
    Recording cut;
    cut.schema = whole.schema;
    cut.frames = replay.frame;
    for (const InputEvent& e : whole.events)
        if (e.frame < cut.frames)
            cut.events.push_back(e);
    for (int32_t f : hashFrames(cut.frames))
        cut.hashes.push_back(core[size_t(f)]);
    sessionOpen(cut, -1, true);
    settle();
    EXPECT_EQ(int(sessionOutcome()), int(SessionOutcome::Same));
    EXPECT_FALSE(scene.dragging);
    for (int k = 0; k < 20; ++k) {
        webSessionInput(EventKind::Passive, 0, 200 + 10 * k, 200);
        animationFrame();
    }
    const Recording shared = sessionRecording();
    bool released = false;
    for (const InputEvent& e : shared.events)
        released = released || (e.frame == cut.frames && e.kind == EventKind::Release);
    EXPECT_TRUE(released);
    EXPECT_EQ(replaysTo(shared), -1);
}

// Each speed the page offers runs the frames its label says.
TEST_F(Session, SpeedsRunTheFramesTheirLabelsSay) {
    const Recording r = golden("interior-drag");
    const std::vector<uint64_t> core = coreHashes(r);
    constexpr int ANIMATION_FRAMES = 12;
    for (const SessionSpeed& speed : SESSION_SPEEDS) {
        const double times = std::stod(speed.label); // "0.25x" to "4x"
        sessionOpen(r, 300, false);
        settle();
        sessionSetSpeed(speed.quarters);
        ASSERT_EQ(sessionSpeed(), speed.quarters) << speed.label;
        sessionSetPaused(false);
        for (int k = 0; k < ANIMATION_FRAMES; ++k)
            animationFrame();
        EXPECT_EQ(frameCount, 300 + int(ANIMATION_FRAMES * times)) << speed.label;
        EXPECT_EQ(hashNow(), core[size_t(frameCount)]) << speed.label;
    }
}

TEST_F(Session, ALinkToAMomentOpensPausedThere) {
    const Recording r = golden("orbit-hold");
    const std::vector<uint64_t> core = coreHashes(r);
    for (int32_t moment : {0, 1, 1500, r.frames, r.frames + 100}) {
        Recording read;
        int32_t at = -1;
        ASSERT_EQ(readRecordingLink("#" + recordingLinkFragment(r, moment) + ".", read, &at).what,
                  "");
        sessionOpen(read, at, false);
        settle();
        const int32_t expected = std::min(moment, r.frames);
        EXPECT_EQ(frameCount, expected);
        EXPECT_TRUE(sessionPaused());
        EXPECT_EQ(hashNow(), core[size_t(expected)]) << moment;
    }
}

// The clip's marks: set at the frame shown, start <= end (a mark on the
// wrong side of the other clears it), the default clip without them, back
// to the cut of a take-over, cleared by a restart or an opening.
TEST_F(Session, ClipMarksKeepStartBeforeEndWithinTheTrack) {
    const Recording r = golden("orbit-drag");
    ASSERT_GT(r.frames, 1600);
    sessionOpen(r, 1000, false);
    settle();
    struct Case {
        int32_t seekTo;
        char mark; // '[', ']' or none
        int32_t markStart, markEnd, clipStart, clipEnd;
    };
    const Case cases[] = {
        {1000, 0, -1, -1, 1000 - CLIP_DEFAULT_FRAMES + 1, 1000},
        {300, 0, -1, -1, 0, 300},
        {1200, '[', 1200, -1, 1200, 1200},
        {1400, 0, 1200, -1, 1200, 1400},
        {1500, ']', 1200, 1500, 1200, 1500},
        {100, 0, 1200, 1500, 1200, 1500},
        {1300, '[', 1300, 1500, 1300, 1500},
        {1600, '[', 1600, -1, 1600, 1600},
        {1100, ']', -1, 1100, 1100 - CLIP_DEFAULT_FRAMES + 1, 1100},
        {1050, '[', 1050, 1100, 1050, 1100},
        {r.frames + 50, ']', 1050, r.frames, 1050, r.frames},
    };
    for (const Case& c : cases) {
        sessionSeek(c.seekTo);
        settle();
        if (c.mark == '[')
            sessionMarkStart();
        else if (c.mark == ']')
            sessionMarkEnd();
        const auto figure = [](SessionFigure f) { return int32_t(sessionFigure(int(f))); };
        EXPECT_EQ(figure(SessionFigure::MarkStart), c.markStart) << c.seekTo << c.mark;
        EXPECT_EQ(figure(SessionFigure::MarkEnd), c.markEnd) << c.seekTo << c.mark;
        EXPECT_EQ(sessionClipStart(), c.clipStart) << c.seekTo << c.mark;
        EXPECT_EQ(sessionClipEnd(), c.clipEnd) << c.seekTo << c.mark;
        EXPECT_EQ(figure(SessionFigure::ClipStart), c.clipStart);
        EXPECT_EQ(figure(SessionFigure::ClipEnd), c.clipEnd);
    }

    // A take-over at 900 cuts the track: both marks come back to it and
    // stay there as the visitor's frames grow the track again.
    sessionSeek(900);
    settle();
    webSessionInput(EventKind::Press, 0, 400, 300);
    webSessionInput(EventKind::Release, 0, 400, 300);
    for (int k = 0; k < 400; ++k)
        animationFrame();
    ASSERT_GT(sessionFrames(), 1100);
    EXPECT_EQ(sessionFigure(int(SessionFigure::MarkStart)), 900);
    EXPECT_EQ(sessionFigure(int(SessionFigure::MarkEnd)), 900);

    for (int opened = 0; opened < 2; ++opened) {
        sessionMarkStart();
        sessionMarkEnd();
        if (opened)
            sessionOpen(r, 700, false);
        else
            sessionRestart();
        settle();
        EXPECT_EQ(sessionFigure(int(SessionFigure::MarkStart)), -1);
        EXPECT_EQ(sessionFigure(int(SessionFigure::MarkEnd)), -1);
    }
    EXPECT_EQ(sessionClipStart(), 700 - CLIP_DEFAULT_FRAMES + 1);
}

// A clip exported frame by frame reaches the replay core's rope at each of
// its frames, holds the frame loop and the visitor's input off meanwhile,
// and leaves the session as it was: a linked session paused at a moment
// with both marks, and the visitor's own running without marks (the
// default clip), which then runs on to the same rope as if never stopped.
TEST_F(Session, AClipExportsTheTimelinesRopeAndPutsTheSessionBack) {
    const Recording r = golden("orbit-drag");
    const std::vector<uint64_t> core = coreHashes(r);
    struct Case {
        bool linked;
        int32_t markStart, markEnd, shown, first, last;
    };
    const Case cases[] = {
        {true, 1200, 1500, 1350, 1200, 1500},
        {false, -1, -1, 1000, 1000 - CLIP_DEFAULT_FRAMES + 1, 1000},
    };
    for (const Case& c : cases) {
        if (c.linked) {
            sessionOpen(r, c.markStart, false);
            settle();
            sessionMarkStart();
            sessionSeek(c.markEnd);
            settle();
            sessionMarkEnd();
            sessionSeek(c.shown);
            settle();
        } else {
            sessionRestart();
            sessionSetPaused(false);
            playLive(r, c.shown);
        }
        const SessionState state = sessionState();
        const uint64_t hash = hashNow();
        ASSERT_EQ(frameCount, c.shown);
        ASSERT_TRUE(sessionExportBegin());
        EXPECT_FALSE(sessionExportBegin());
        EXPECT_EQ(sessionExportName().rfind("strandix-" + std::to_string(c.first) + "-" +
                                                std::to_string(c.last) + "-",
                                            0),
                  0u)
            << sessionExportName();
        Recording linked;
        int32_t at = -1;
        EXPECT_EQ(readRecordingLink("#" + sessionExportLink(), linked, &at).what, "");
        EXPECT_EQ(at, c.first);
        EXPECT_EQ(linked.frames, sessionFrames());
        EXPECT_EQ(sessionFigure(int(SessionFigure::Exporting)), 1);
        int32_t exported = 0;
        do {
            EXPECT_EQ(frameCount, c.first + exported);
            EXPECT_EQ(hashNow(), core[size_t(frameCount)]) << frameCount;
            EXPECT_EQ(sessionClipStart(), c.first);
            EXPECT_EQ(sessionClipEnd(), c.last);
            ++exported;
            // Neither the frame loop nor a press moves the rope meanwhile.
            if (exported == 10) {
                webSessionInput(EventKind::Press, 0, 400, 300);
                animationFrame();
                EXPECT_EQ(frameCount, c.first + exported - 1);
                EXPECT_EQ(hashNow(), core[size_t(frameCount)]);
            }
        } while (sessionExportNext());
        EXPECT_EQ(exported, c.last - c.first + 1);
        sessionExportEnd();
        EXPECT_FALSE(sessionExporting());
        EXPECT_EQ(frameCount, c.shown);
        EXPECT_EQ(hashNow(), hash);
        EXPECT_EQ(int(sessionState()), int(state));
        EXPECT_EQ(sessionUnshared(), !c.linked);
        // On from there as if never stopped.
        if (c.linked) {
            sessionSetPaused(false);
            for (int k = 0; k < 100; ++k)
                animationFrame();
        } else {
            playLive(r, c.shown + 100);
        }
        EXPECT_EQ(frameCount, c.shown + 100);
        EXPECT_EQ(hashNow(), core[size_t(frameCount)]);
    }
}

// The state table walked: every state met with every change, near the
// track's end and away from it. Where the table has a row the session goes
// where it says; where it has none, the session stays as it was.
namespace table_walk {

constexpr int32_t TAKEN = 100; // a take-over of the recording here,
constexpr int32_t OWN = 50;    // then this many frames of the visitor's.
constexpr int32_t END = TAKEN + OWN;

// The session in `state`, with a take-over to undo. Near the end, a frame
// run (or a seek's end) reaches the track's end.
void enter(const Recording& r, SessionState state, bool nearEnd) {
    sessionOpen(r, TAKEN, false);
    settle();
    webSessionInput(EventKind::Press, BUTTON_RIGHT, 420, 300);
    // Bounded: a press that leaves the session paused runs no frame.
    for (int k = 0; k < 2 * OWN && frameCount < END; ++k) {
        webSessionInput(EventKind::Motion, 0, 420 + frameCount - TAKEN, 300);
        animationFrame();
    }
    ASSERT_EQ(frameCount, END) << "a press did not run the session";
    webSessionInput(EventKind::Release, BUTTON_RIGHT, 470, 300);
    using S = SessionState;
    const bool following = state == S::FollowingRunning || state == S::FollowingPaused ||
                           state == S::FollowingStepping;
    const bool seeking = state == S::SeekingThenRunning || state == S::SeekingThenPaused;
    sessionSetPaused(true);
    if (following || seeking) {
        sessionSeek(nearEnd && following ? END - 1 : TAKEN + 20);
        for (int k = 0; k < 100000 && sessionSeeking(); ++k)
            sessionSeekSlice();
    }
    const bool paused =
        state == S::LivePaused || state == S::FollowingPaused || state == S::SeekingThenPaused;
    sessionSetPaused(paused);
    if (state == S::LiveStepping || state == S::FollowingStepping)
        sessionStep();
    if (seeking)
        sessionSeek(nearEnd ? END : END - 10);
}

void change(const Recording& r, SessionChange c) {
    switch (c) {
    case SessionChange::Run:
        return sessionSetPaused(false);
    case SessionChange::Pause:
        return sessionSetPaused(true);
    case SessionChange::Step:
        return sessionStep();
    case SessionChange::Seek:
        // Back from the live end, else on to it: frames to run either way.
        return sessionSeek(sessionFollowing() ? END : frameCount - 5);
    case SessionChange::SeekDone:
        for (int k = 0; k < 100000 && sessionSeeking(); ++k)
            sessionSeekSlice();
        return;
    case SessionChange::FrameRan:
        return animationFrame();
    case SessionChange::Press:
        return webSessionInput(EventKind::Press, BUTTON_LEFT, 300, 200);
    case SessionChange::Undo:
        return sessionUndoTakeOver();
    case SessionChange::Restart:
        return sessionRestart();
    case SessionChange::OpenAt:
        return sessionOpen(r, 500, false);
    case SessionChange::OpenToRun:
        return sessionOpen(r, -1, false);
    case SessionChange::OpenToEnd:
        return sessionOpen(r, -1, true);
    case SessionChange::Count:
        break;
    }
    FAIL() << "no such change " << int(c);
}

} // namespace table_walk

TEST_F(Session, EveryChangeGoesWhereTheStateTableSays) {
    using namespace table_walk;
    const Recording r = golden("interior-drag");
    std::vector<int> walked(std::size(SESSION_TRANSITIONS), 0);
    for (int from = 0; from < int(SessionState::Count); ++from)
        for (int c = 0; c < int(SessionChange::Count); ++c)
            for (bool nearEnd : {false, true}) {
                const SessionState state = SessionState(from);
                enter(r, state, nearEnd);
                ASSERT_EQ(int(sessionState()), from)
                    << "entering " << SESSION_STATE_NAMES[from] << (nearEnd ? " near the end" : "")
                    << " reached " << SESSION_STATE_NAMES[int(sessionState())];
                ASSERT_TRUE(sessionCanUndo());
                SessionState expected = state;
                for (size_t k = 0; k < std::size(SESSION_TRANSITIONS); ++k) {
                    const SessionTransition& t = SESSION_TRANSITIONS[k];
                    if (t.from == state && int(t.change) == c &&
                        (t.where == AtEnd::Either || (t.where == AtEnd::Yes) == nearEnd)) {
                        expected = t.to;
                        ++walked[k];
                    }
                }
                change(r, SessionChange(c));
                EXPECT_EQ(int(sessionState()), int(expected))
                    << SESSION_STATE_NAMES[from] << " change " << c
                    << (nearEnd ? " near the end" : "") << " went to "
                    << SESSION_STATE_NAMES[int(sessionState())] << ", not "
                    << SESSION_STATE_NAMES[int(expected)];
                EXPECT_EQ(sessionPaused(), expected != SessionState::LiveRunning &&
                                               expected != SessionState::FollowingRunning &&
                                               expected != SessionState::SeekingThenRunning);
            }
    for (size_t k = 0; k < walked.size(); ++k)
        EXPECT_GT(walked[k], 0) << "row " << k << " of the table was never walked";
}

// Taken over where the recording itself acts (a press, a drag's step, a
// button held): the shared recording keeps the recording's input of the
// frames before only, lets go of what the program held, and replays to the
// session's own rope.
TEST_F(Session, TakingOverWhereTheRecordingActs) {
    for (const char* name : {"end-drags", "interior-drag", "orbit-drag"}) {
        const Recording r = golden(name);
        std::vector<int32_t> frames;
        for (const InputEvent& e : r.events)
            if (e.kind == EventKind::Press || (e.kind == EventKind::Motion && frames.size() == 1))
                if (frames.empty() || frames.back() != e.frame)
                    frames.push_back(e.frame + (e.kind == EventKind::Press ? 0 : 3));
        ASSERT_GE(frames.size(), 2u) << name;
        frames.resize(2);
        bool heldAny = false;
        for (int32_t at : frames) {
            const std::string where = std::string(name) + " at " + std::to_string(at);
            sessionOpen(r, at, false);
            settle();
            bool heldThere = false;
            for (const InputEvent& e : r.events)
                heldThere = heldThere || (e.frame == at && e.kind != EventKind::Passive);
            const bool dragging = scene.dragging, orbitingThere = orbiting != 0;
            webSessionInput(EventKind::Press, BUTTON_RIGHT, 400, 320);
            EXPECT_FALSE(sessionPaused()) << where << ": a press runs a paused session";
            for (int k = 0; k < 30; ++k) {
                webSessionInput(EventKind::Motion, 0, 400 + 2 * k, 320);
                animationFrame();
            }
            webSessionInput(EventKind::Release, BUTTON_RIGHT, 460, 320);
            for (int k = 0; k < 10; ++k)
                animationFrame();
            EXPECT_FALSE(scene.dragging) << where << ": the recording's drag was let go";
            const Recording shared = sessionShare();
            size_t before = 0;
            while (before < r.events.size() && r.events[before].frame < at)
                ++before;
            for (size_t k = 0; k < before; ++k)
                ASSERT_TRUE(shared.events[k].frame == r.events[k].frame &&
                            shared.events[k].kind == r.events[k].kind &&
                            shared.events[k].x == r.events[k].x)
                    << where << " event " << k;
            // Of frame `at`: only the letting go of held buttons, and the
            // visitor's pointer.
            int releasesLeft = 0, releasesRight = 0;
            for (size_t k = before; k < shared.events.size() && shared.events[k].frame == at; ++k) {
                const InputEvent& e = shared.events[k];
                const bool pointer = e.kind == EventKind::Passive && e.x == 400 && e.y == 320;
                EXPECT_TRUE(pointer || e.kind == EventKind::Release)
                    << where << ": the recording's event of that frame kept, kind " << int(e.kind)
                    << " at " << e.x << "," << e.y;
                releasesLeft += e.kind == EventKind::Release && e.button == BUTTON_LEFT;
                releasesRight += e.kind == EventKind::Release && e.button == BUTTON_RIGHT;
            }
            EXPECT_EQ(releasesLeft, dragging ? 1 : 0) << where;
            EXPECT_EQ(releasesRight, orbitingThere ? 1 : 0) << where;
            EXPECT_TRUE(heldThere) << where << ": the recording has no input there";
            heldAny = heldAny || dragging || orbitingThere;
            EXPECT_EQ(replaysTo(shared), -1) << where;
        }
        EXPECT_TRUE(heldAny) << name << ": no button held at a frame taken over";
    }
}

// Undone, a take-over leaves the recording as it was: its frames, its
// events, paused at the frame taken, and run on it is the same rope. Once
// shared, it cannot be undone.
TEST_F(Session, ATakeOverUndoneIsTheRecordingAsItWas) {
    const Recording r = golden("orbit-drag");
    const std::vector<uint64_t> core = coreHashes(r);
    sessionOpen(r, 700, false);
    settle();
    EXPECT_FALSE(sessionUnshared());
    // An orbit: the visitor's frames differ from the recording's whatever
    // the pointer is over.
    webSessionInput(EventKind::Press, BUTTON_RIGHT, 320, 200);
    for (int k = 0; k < 100; ++k) {
        webSessionInput(EventKind::Motion, 0, 320 + 2 * k, 200 + k);
        animationFrame();
    }
    ASSERT_NE(hashNow(), core[800]);
    EXPECT_TRUE(sessionUnshared());
    ASSERT_TRUE(sessionCanUndo());
    ASSERT_EQ(sessionFrames(), 800);
    sessionUndoTakeOver();
    settle();
    EXPECT_EQ(frameCount, 700);
    EXPECT_EQ(hashNow(), core[700]);
    EXPECT_EQ(sessionState(), SessionState::FollowingPaused);
    EXPECT_EQ(sessionFrames(), r.frames);
    EXPECT_EQ(int(sessionOutcome()), int(SessionOutcome::Replaying));
    EXPECT_FALSE(sessionUnshared());
    EXPECT_FALSE(sessionCanUndo());
    sessionSetPaused(false);
    for (int k = 0; k < 2 * r.frames && sessionFollowing(); ++k)
        animationFrame();
    EXPECT_EQ(int(sessionOutcome()), int(SessionOutcome::Same));
    const Recording again = sessionRecording();
    EXPECT_EQ(again.frames, r.frames);
    EXPECT_EQ(again.hashes, r.hashes);
    ASSERT_EQ(again.events.size(), r.events.size());
    // Seeks into what the visitor had played find the recording's states.
    sessionSetPaused(true);
    for (int32_t f : {750, 799, 720}) {
        sessionSeek(f);
        settle();
        EXPECT_EQ(hashNow(), core[size_t(f)]) << "at " << f;
    }
    // Shared after a take-over: nothing to undo, nothing unshared.
    sessionSetPaused(true);
    sessionSeek(900);
    settle();
    webSessionInput(EventKind::Press, BUTTON_LEFT, 320, 200);
    sessionShare();
    EXPECT_FALSE(sessionCanUndo());
    EXPECT_FALSE(sessionUnshared());
    sessionUndoTakeOver();
    EXPECT_EQ(sessionFrames(), 900);
}

// What the page asks before discarding: only input the visitor gave and
// has not shared counts.
TEST_F(Session, OnlyTheVisitorsUnsharedInputIsAskedFor) {
    const Recording r = golden("end-drags");
    EXPECT_FALSE(sessionUnshared()) << "a fresh page";
    webSessionInput(EventKind::Passive, 0, 200, 200);
    animationFrame();
    EXPECT_FALSE(sessionUnshared()) << "the pointer moved over the picture";
    webSessionInput(EventKind::Press, BUTTON_LEFT, 200, 200);
    animationFrame();
    EXPECT_TRUE(sessionUnshared());
    sessionShare();
    EXPECT_FALSE(sessionUnshared()) << "shared";
    sessionOpen(r, -1, true);
    settle();
    EXPECT_FALSE(sessionUnshared()) << "a replay run to its end";
    EXPECT_EQ(sessionOpensAt(r, r.frames + 5), r.frames);
    EXPECT_EQ(sessionOpensAt(r, 3), 3);
    EXPECT_EQ(sessionOpensAt(r, -1), -1);
}

// The page's codes: every figure code reads, one past them is NaN.
TEST_F(Session, FiguresReadByCodeAndNoneBeyond) {
    double figures[int(SessionFigure::Count)];
    playLive(golden("end-drags"), 30);
    sessionReadFigures(figures);
    EXPECT_EQ(figures[int(SessionFigure::Frame)], 30);
    EXPECT_EQ(figures[int(SessionFigure::Running)], 1);
    EXPECT_EQ(figures[int(SessionFigure::Speed)], NORMAL_SPEED);
    for (int k = 0; k < int(SessionFigure::Count); ++k)
        EXPECT_FALSE(std::isnan(figures[k])) << SESSION_FIGURE_NAMES[k];
    EXPECT_TRUE(std::isnan(sessionFigure(int(SessionFigure::Count))));
    EXPECT_TRUE(std::isnan(sessionFigure(-1)));
}

} // namespace
