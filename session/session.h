#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/recording.h"
#include "session/session_interface.h"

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
// program's callbacks and recorded at the end of the track; held while
// frames wait (until the next frame). A press runs a paused session, so
// that a drag moves the rope as it happens; along known frames only a press
// counts: it takes over (the part cut off kept for an undo). Dropped while
// the session seeks.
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

// What the session is doing changes only along this table: each row is a
// state, what happens to it and the state it goes to. An event with no row
// for the state it meets is ignored there (a press while seeking, a step
// while seeking only pauses). Some rows hold only where the frame reached is
// (or is not) the end of the known frames. The functions below fire the
// events; tests/session walks every row.
enum class SessionChange : int {
    Run,       // sessionSetPaused(false)
    Pause,     // sessionSetPaused(true)
    Step,      // sessionStep
    Seek,      // sessionSeek (a step back, the end of a replay at full speed)
    SeekDone,  // the seek's last frame ran
    FrameRan,  // a frame ran along known frames, or a stepped frame
    Press,     // a button pressed on the picture: a take-over along known frames
    Undo,      // sessionUndoTakeOver: to the take-over's frame, paused
    Restart,   // sessionRestart
    OpenAt,    // sessionOpen at a moment: paused there
    OpenToRun, // sessionOpen at the recorded pace
    OpenToEnd, // sessionOpen at full speed
    Count
};
enum class AtEnd : int { Either, No, Yes };
struct SessionTransition {
    SessionState from;
    SessionChange change;
    AtEnd where; // the frame reached after the change, at the track's end or not
    SessionState to;
};

// The table's short names.
namespace session_table {
constexpr SessionState LR = SessionState::LiveRunning, LP = SessionState::LivePaused,
                       LS = SessionState::LiveStepping, FR = SessionState::FollowingRunning,
                       FP = SessionState::FollowingPaused, FS = SessionState::FollowingStepping,
                       SR = SessionState::SeekingThenRunning, SP = SessionState::SeekingThenPaused;
using E = SessionChange;
constexpr AtEnd ANY = AtEnd::Either, NOT_END = AtEnd::No, END = AtEnd::Yes;

// clang-format off
constexpr SessionTransition TRANSITIONS[] = {
    // Running or paused, the place kept.
    {LP, E::Run, ANY, LR},
    {LS, E::Run, ANY, LR},
    {FP, E::Run, ANY, FR},
    {FS, E::Run, ANY, FR},
    {SP, E::Run, ANY, SR},
    {LR, E::Pause, ANY, LP},
    {LS, E::Pause, ANY, LP},
    {FR, E::Pause, ANY, FP},
    {FS, E::Pause, ANY, FP},
    {SR, E::Pause, ANY, SP},
    // A step pauses first; while seeking it only pauses.
    {LR, E::Step, ANY, LS},
    {LP, E::Step, ANY, LS},
    {FR, E::Step, ANY, FS},
    {FP, E::Step, ANY, FS},
    {SR, E::Step, ANY, SP},
    // The stepped frame ran: paused there (live, if it reached the end).
    {LS, E::FrameRan, ANY, LP},
    {FS, E::FrameRan, NOT_END, FP},
    {FS, E::FrameRan, END, LP},
    // Running along known frames to their end: the rope is the visitor's.
    {FR, E::FrameRan, END, LR},
    // A seek keeps whether the session runs after it.
    {LR, E::Seek, ANY, SR},
    {LP, E::Seek, ANY, SP},
    {LS, E::Seek, ANY, SP},
    {FR, E::Seek, ANY, SR},
    {FP, E::Seek, ANY, SP},
    {FS, E::Seek, ANY, SP},
    {SR, E::Seek, ANY, SR},
    {SP, E::Seek, ANY, SP},
    {SR, E::SeekDone, NOT_END, FR},
    {SP, E::SeekDone, NOT_END, FP},
    {SR, E::SeekDone, END, LR},
    {SP, E::SeekDone, END, LP},
    // A press on the picture: along known frames it takes over; paused, the
    // session runs, so that the drag moves the rope as it happens.
    {FR, E::Press, ANY, LR},
    {FP, E::Press, ANY, LR},
    {FS, E::Press, ANY, LR},
    {LP, E::Press, ANY, LR},
    {LS, E::Press, ANY, LR},
    // Undone, a take-over goes back to its frame along the recording, paused.
    {LR, E::Undo, ANY, SP},
    {LP, E::Undo, ANY, SP},
    {LS, E::Undo, ANY, SP},
    {FR, E::Undo, ANY, SP},
    {FP, E::Undo, ANY, SP},
    {FS, E::Undo, ANY, SP},
    // Back to the start state, the visitor's own, running or paused as before.
    {LR, E::Restart, ANY, LR},
    {LP, E::Restart, ANY, LP},
    {LS, E::Restart, ANY, LP},
    {FR, E::Restart, ANY, LR},
    {FP, E::Restart, ANY, LP},
    {FS, E::Restart, ANY, LP},
    {SR, E::Restart, ANY, LR},
    {SP, E::Restart, ANY, LP},
    // A recording opened: at a moment (paused there), at the recorded pace,
    // or at full speed to its end, whatever the session was doing.
    {LR, E::OpenAt, ANY, SP}, {LR, E::OpenToRun, ANY, FR}, {LR, E::OpenToEnd, ANY, SR},
    {LP, E::OpenAt, ANY, SP}, {LP, E::OpenToRun, ANY, FR}, {LP, E::OpenToEnd, ANY, SR},
    {LS, E::OpenAt, ANY, SP}, {LS, E::OpenToRun, ANY, FR}, {LS, E::OpenToEnd, ANY, SR},
    {FR, E::OpenAt, ANY, SP}, {FR, E::OpenToRun, ANY, FR}, {FR, E::OpenToEnd, ANY, SR},
    {FP, E::OpenAt, ANY, SP}, {FP, E::OpenToRun, ANY, FR}, {FP, E::OpenToEnd, ANY, SR},
    {FS, E::OpenAt, ANY, SP}, {FS, E::OpenToRun, ANY, FR}, {FS, E::OpenToEnd, ANY, SR},
    {SR, E::OpenAt, ANY, SP}, {SR, E::OpenToRun, ANY, FR}, {SR, E::OpenToEnd, ANY, SR},
    {SP, E::OpenAt, ANY, SP}, {SP, E::OpenToRun, ANY, FR}, {SP, E::OpenToEnd, ANY, SR},
};
// clang-format on
} // namespace session_table
inline constexpr const auto& SESSION_TRANSITIONS = session_table::TRANSITIONS;

SessionState sessionState();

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
// The frame a link to `moment` opens at: the moment, or the recording's
// last frame when it lies past it.
int32_t sessionOpensAt(const Recording& recording, int32_t moment);
// Back to the track and kept states as they were before the last take-over,
// paused at its frame. Possible until the visitor shares, opens another
// recording or restarts (sessionCanUndo).
void sessionUndoTakeOver();
bool sessionCanUndo();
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
// The same, given to the visitor (a link or a file): what they did is
// shared now, and a take-over can no longer be undone.
Recording sessionShare();
// The visitor pressed on the rope since the session was last shared (or
// opened, or restarted): discarding it should ask first.
bool sessionUnshared();

int32_t sessionFrame();
int32_t sessionFrames();
// Still going to a frame (a seek, a replay at full speed).
bool sessionSeeking();
// Following known frames (not the visitor's own input).
bool sessionFollowing();
SessionOutcome sessionOutcome();
// A link's or a file's replay runs on to its end (at full speed, or at its
// pace): the page shows its progress.
bool sessionReplayRunning();
// The first kept frame whose hash differs, or -1; where the visitor took
// over, or -1 (the rest of the figures: sessionFigure).
int32_t sessionDiffersAt();
int32_t sessionTookOverAt();
// Where a linked session departs from its recording, as a sentence that says
// whether the recording comes from another version's rope.
std::string sessionDiffersSentence();
bool sessionFull();
// Per part of the track, split into `parts` equal parts: 1 where a button
// was pressed, held or let go (pointer moves alone are no mark).
std::vector<uint8_t> sessionInputMarks(int parts);

// The clip's marks, set at the frame shown (clamped to the track). A start
// past the end mark clears the end mark, and an end before the start mark
// clears the start mark. A restart or an opening clears both; a take-over
// brings the marks past its frame back to it.
void sessionMarkStart();
void sessionMarkEnd();
// The clip's frames, start and end included: the marks; without an end
// mark, the frame shown; without a start mark, CLIP_DEFAULT_FRAMES frames up
// to the end (from 0 when there are fewer). With only the start marked, the
// clip ends at the frame shown (never before the start): a visitor marks
// where it begins, goes on to the moment worth keeping and exports there.
// While a clip exports, they are the exported clip's.
int32_t sessionClipStart();
int32_t sessionClipEnd();

// A clip exported as a video, frame by frame: the page draws each frame of
// the clip and reads the canvas. sessionExportBegin fixes the clip's frames,
// keeps the program's state and goes to the clip's start from the kept state
// before it (false, and nothing done, while seeking or exporting already).
// Until sessionExportEnd the frame loop runs no frame of its own and the
// visitor's input on the picture is dropped: frames run along the track only
// by sessionExportNext (false once the clip's last frame is reached).
// sessionExportEnd puts the state back as it was (the frame, the rope,
// running or paused), and a paused picture is drawn again.
bool sessionExportBegin();
bool sessionExportNext();
void sessionExportEnd();
bool sessionExporting();
// The exported clip's file name without its extension:
// "strandix-FIRST-LAST-DIGEST", DIGEST a short digest of the recording; and
// the link to its stretch (a fragment "r=...&t=FIRST").
std::string sessionExportName();
std::string sessionExportLink();

// The frame shown drawn now, the state left as it was: the canvas then
// holds it until the task ends (a picture read in the same task).
void sessionDrawShown(void (*display)());

// One figure the page reads; NaN for a code that names none.
double sessionFigure(int code);
// Every figure at once, by SessionFigure, for one animation frame's read.
void sessionReadFigures(double (&figures)[int(SessionFigure::Count)]);
