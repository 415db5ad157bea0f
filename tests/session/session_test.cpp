// The page's session natively: what it decides (pause, step, seek, take over,
// share, a link's replay) checked against the replay core on the golden
// recordings. The browser tests keep only what needs a browser.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/start_state.h"
#include "app/state_hash.h"
#include "replay/frame_order.h"
#include "replay/recording.h"
#include "replay/recording_link.h"
#include "replay/replay.h"
#include "sessions.h"
#include "sim/step.h"
#include "tests/support/golden_recording.h"
#include "session/keyframes.h"
#include "session/session.h"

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
        restoreProgramState(kept);
        ASSERT_EQ(hashNow(), core[size_t(kept.frameCount)]) << kept.frameCount;
        Replay onward;
        onward.recording = &r;
        onward.frame = kept.frameCount;
        while (onward.nextEvent < r.events.size() &&
               r.events[onward.nextEvent].frame < kept.frameCount)
            ++onward.nextEvent;
        onward.nextHash = size_t(kept.frameCount / HASH_INTERVAL);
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

TEST_F(Session, PlayedLiveRecordsTheGoldenRecording) {
    for (const char* name : {"end-drags", "orbit-hold"}) {
        sessionRestart();
        const Recording r = golden(name);
        playLive(r, r.frames);
        const Recording shared = sessionRecording();
        EXPECT_EQ(shared.frames, r.frames) << name;
        EXPECT_EQ(shared.hashes, r.hashes) << name;
        ASSERT_EQ(shared.events.size(), r.events.size()) << name;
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
            while (frameCount < at)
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
    while (frameCount < 1234)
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

TEST_F(Session, SpeedsRunTheirShareOfFrames) {
    const Recording r = golden("interior-drag");
    const std::vector<uint64_t> core = coreHashes(r);
    const struct {
        int quarters, animationFrames, frames;
    } cases[] = {{1, 12, 3}, {2, 12, 6}, {4, 12, 12}, {16, 12, 48}};
    for (const auto& c : cases) {
        sessionOpen(r, 300, false);
        settle();
        sessionSetSpeed(c.quarters);
        sessionSetPaused(false);
        for (int k = 0; k < c.animationFrames; ++k)
            animationFrame();
        EXPECT_EQ(frameCount, 300 + c.frames) << c.quarters;
        EXPECT_EQ(hashNow(), core[size_t(frameCount)]) << c.quarters;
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

} // namespace
