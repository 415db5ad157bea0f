/*
 * Drives the program's globals through a recording, one frame at a time. startReplay resets both
 * the program and the cursors; each frame then delivers its input, runs the pick-and-drag step and
 * advances the simulation, and replayAfterFrame counts it and compares the hash where one is kept.
 * Events and hashes are consumed by cursors that only move forward, so going back means starting
 * again.
 */
#include "replay/replay.h"

#include "app/globals.h"
#include "app/mouse_input.h"
#include "app/picking.h"
#include "app/start_state.h"
#include "app/state_hash.h"
#include "replay/frame_order.h"

namespace {

// GLUT's button states, as the program's mouse callback takes them.
constexpr int BUTTON_DOWN = 0;
constexpr int BUTTON_UP = 1;

} // namespace

void deliverEvent(const InputEvent& e) {
    switch (e.kind) {
    case EventKind::Press:
        onMouse(e.button, BUTTON_DOWN, e.x, e.y);
        break;
    case EventKind::Release:
        onMouse(e.button, BUTTON_UP, e.x, e.y);
        break;
    case EventKind::Motion:
        onMotion(e.x, e.y);
        break;
    case EventKind::Passive:
        onPassiveMotion(e.x, e.y);
        break;
    }
}

void startReplay(Replay& replay, const Recording& recording) {
    resetToStartState();
    replay = Replay{};
    // Only the address is kept: the recording must outlive the replay.
    replay.recording = &recording;
}

bool replayDone(const Replay& replay) {
    return replay.frame >= replay.recording->frames;
}

void replayInput(Replay& replay) {
    const std::vector<InputEvent>& events = replay.recording->events;
    // Stops at the first event of another frame, so the events must be in frame order; one left
    // behind would block those after it.
    while (replay.nextEvent < events.size() && events[replay.nextEvent].frame == replay.frame)
        deliverEvent(events[replay.nextEvent++]);
}

void replayDisplayLogic() {
    const Vec3 mouseRay = computeMouseRay();
    updatePickAndDrag(mouseRay);
}

HashCheck replayIdle(Replay& replay, const SubstepPasses* passes) {
    if (passes)
        advanceFrame(scene, passSign, frameCount, *passes);
    else
        advanceFrame(scene, passSign, frameCount);
    return replayAfterFrame(replay);
}

HashCheck replayAfterFrame(Replay& replay) {
    // Counted first, so the check carries the number of frames completed.
    ++replay.frame;
    HashCheck check;
    const Recording& r = *replay.recording;
    // Kept every HASH_INTERVAL frames and after the last.
    if (replay.nextHash < r.hashes.size() &&
        (replay.frame % HASH_INTERVAL == 0 || replay.frame == r.frames)) {
        check = {true, replay.frame, stateHash(), r.hashes[replay.nextHash++]};
        // Only the first difference is noted; later ones are still returned to the caller.
        if (!check.same() && replay.differsAt < 0) {
            replay.differsAt = check.frame;
            replay.hashThere = check.hash;
        }
    }
    return check;
}

HashCheck replayFrame(Replay& replay, const SubstepPasses* passes) {
    HashCheck check;
    runFrameInOrder([&] { replayInput(replay); }, replayDisplayLogic,
                    [&] { check = replayIdle(replay, passes); });
    return check;
}
