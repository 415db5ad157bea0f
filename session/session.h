#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/recording.h"

// The page's hold on the program between the visitor and the frame loop: a
// session is a track (session_track.h) of frames the program runs along.
// Along known frames (a link's, a file's, or the visitor's own after going
// back) each frame's input comes from the track, until the visitor presses a
// button on the picture: then the track is cut there and the rope is theirs,
// their input recorded at its end. The timeline seeks both ways through kept
// states (keyframes.h); the page runs or pauses it, steps it and sets its
// speed. Nothing here draws or asks the browser: the frame loop
// (frame_loop.cpp) and the page's calls (session_exports.cpp) drive it, and
// the tests drive it natively.

// A mouse event from the browser, in window pixels. Delivered to the
// program's callbacks and recorded at the end of the track; held while the
// page is paused (until the next frame). Along known frames only a press
// counts: it takes over. Dropped while the session seeks.
void webSessionInput(EventKind kind, int button, int x, int y);

// Runs what this animation frame of the browser should, before the frame
// loop's own (drawn) frame: a slice of a seek, undrawn frames of a speed
// above 1x, a redraw of a paused frame. Returns false when the frame loop
// should run no frame of its own now.
bool webSessionWantsFrame(void (*display)());
// Around each frame: input first (held, or the track's); kept states,
// hashes and the track's end after.
void webSessionBeforeFrame();
void webSessionAfterFrame();
// What one frame's display pass and simulation frame took, for the overlay.
void webSessionTimed(double displayMs, double simulationMs);
// The overlay's totals since load: 0 display passes, 1 their milliseconds,
// 2 simulation frames, 3 their milliseconds.
double sessionFrameTimes(int which);
// The clock seeks are sliced by, in milliseconds (the page's, or a test's).
double webSessionClock();

// A seek (a replay at full speed is one) runs in slices of its own, each a
// task of the page queued right after the one before, not in animation
// frames: waiting for the next frame after each slice left the seek idle for
// about half of every frame. A slice is short enough that input and the
// page's frames (its progress bar) get their turn between two.
constexpr double SEEK_SLICE_MS = 8.0;
// Asks the page for a call of sessionSeekSlice soon (the page's, or a
// test's).
void webSessionQueueSlice();
// One slice of a seek; the next one queued, or the frame shown.
void sessionSeekSlice();

// Where a session's frames come from, and what a linked one has shown.
enum class SessionOutcome : int {
    Own,       // the visitor's own session
    Replaying, // a link or file, followed so far
    Same,      // followed to its end: every kept hash agreed
    Differs,   // a kept hash differed (sessionDiffersAt)
    TookOver,  // the visitor took over before its end, every hash so far agreeing
};

// Speeds, in frames per four animation frames: 0.25x to 4x.
constexpr int SPEED_QUARTERS[] = {1, 2, 4, 8, 16};
constexpr int NORMAL_SPEED = 4;

void sessionSetPaused(bool paused);
bool sessionPaused();
// One frame forward, drawn; pauses first.
void sessionStep();
// One frame back; pauses first.
void sessionStepBack();
// To any frame of the track (clamped), through the kept state before it.
void sessionSeek(int32_t frame);
void sessionSetSpeed(int quarters);
int sessionSpeed();
// The start state, as at load: an empty track, the visitor's own.
void sessionRestart();
// A recording (a link's or a file's) as the session's track, from the start
// state: at `moment` paused (a link to a moment), else run to its end at
// full speed without drawing, or played at the recorded pace.
void sessionOpen(const Recording& recording, int32_t moment, bool fullSpeed);
// A replay at the recorded pace finishes at full speed.
void sessionFinishAtFullSpeed();
// A paused frame drawn again (the canvas was cleared), the state untouched.
void sessionRedraw();
// Runs a few simulation frames on a copy of the rope, the program's state
// left as it was. The engines compile a function's optimised code only once
// it has run a while, and a paused page has not run the simulation: warmed
// while the visitor chooses, a replay at full speed starts in optimised code.
void sessionWarmUp();

// The whole track as a recording, for a link or a file.
Recording sessionRecording();

int32_t sessionFrame();
int32_t sessionFrames();
// Still going to a frame (a seek, a replay at full speed).
bool sessionSeeking();
// Following known frames (not the visitor's own input).
bool sessionFollowing();
SessionOutcome sessionOutcome();
// The first kept frame whose hash differs, or -1; where the visitor took
// over, or -1; the last kept frame compared.
int32_t sessionDiffersAt();
int32_t sessionTookOverAt();
int32_t sessionCheckedTo();
// Where a linked session departs from its recording, as a sentence that says
// whether the recording comes from another version's rope.
std::string sessionDiffersSentence();
bool sessionFull();
int32_t sessionInputEvents();
// Per part of the track, split into `parts` equal parts: 1 where a button
// was pressed, held or let go (pointer moves alone are no mark).
std::vector<uint8_t> sessionInputMarks(int parts);
