#pragma once

#include <cstddef>

// Every code that crosses between the session and the page, named once here.
// The build writes these tables into the page's session_interface.js
// (web/tools/page_interface_writer.cpp), so the page and its tests use the
// names below, never bare numbers; an unknown name there is an error in
// words, and so is an unknown code here (webSessionFigure answers NaN).

// What the session is doing: where each frame's input comes from (Live: the
// visitor's, at the end of the track; Following: the track's known frames)
// and whether frames run (Running), wait (Paused), wait for one asked frame
// (Stepping) or run undrawn towards a frame (Seeking, along known frames,
// then running or paused). The transitions are SESSION_TRANSITIONS
// (session.h).
enum class SessionState : int {
    LiveRunning,
    LivePaused,
    LiveStepping,
    FollowingRunning,
    FollowingPaused,
    FollowingStepping,
    SeekingThenRunning,
    SeekingThenPaused,
    Count
};
constexpr const char* SESSION_STATE_NAMES[] = {
    "liveRunning",     "livePaused",        "liveStepping",       "followingRunning",
    "followingPaused", "followingStepping", "seekingThenRunning", "seekingThenPaused"};
static_assert(sizeof SESSION_STATE_NAMES / sizeof *SESSION_STATE_NAMES ==
              size_t(SessionState::Count));

// Where a session's frames come from, and what a linked one has shown.
enum class SessionOutcome : int {
    Own,       // the visitor's own session
    Replaying, // a link or file, followed so far
    Same,      // followed to its end: every kept hash agreed
    Differs,   // a kept hash differed (sessionDiffersAt)
    TookOver,  // the visitor took over before its end, every hash so far agreeing
    Count
};
constexpr const char* SESSION_OUTCOME_NAMES[] = {"own", "replaying", "same", "differs", "tookOver"};
static_assert(sizeof SESSION_OUTCOME_NAMES / sizeof *SESSION_OUTCOME_NAMES ==
              size_t(SessionOutcome::Count));

// What the page reads of the session, all of it in one read per animation
// frame (sessionReadFigures), or one at a time (sessionFigure).
enum class SessionFigure : int {
    Frame,            // the frame shown
    Frames,           // the frames the track knows
    DiffersAt,        // the first kept frame whose hash differs, or -1
    TookOverAt,       // where the visitor took over last, or -1
    CheckedTo,        // the last kept frame compared
    State,            // SessionState
    Running,          // 1 while frames run (not paused, stepping or seeking)
    Seeking,          // 1 while going to a frame (a replay at full speed is one)
    Following,        // 1 along known frames (seeking too), 0 the visitor's own
    Outcome,          // SessionOutcome
    OutcomeEpoch,     // counts what there is to say: a recording opened, the
                      // outcome changed, a take-over, an undo
    ReplayRunning,    // 1 while a link's or file's replay runs on to its end
    Unshared,         // 1 when the visitor pressed on the rope since the last
                      // share: discarding the session asks first
    CanUndo,          // 1 while a take-over can be undone
    InputEvents,      // the track's input events
    Speed,            // frames per four animation frames (SESSION_SPEEDS)
    DisplayPasses,    // since load: display passes,
    DisplayMs,        // their milliseconds,
    SimulationFrames, // simulation frames,
    SimulationMs,     // their milliseconds
    MarkStart,        // the clip's marks set by the visitor ([ and ]), or -1
    MarkEnd,
    ClipStart, // the clip's frames, start and end included: the marks,
    ClipEnd,   // else the CLIP_DEFAULT_FRAMES up to the frame shown
    Exporting, // 1 while the clip exports (sessionExportBegin)
    Count
};
constexpr const char* SESSION_FIGURE_NAMES[] = {
    "frame",        "frames",        "differsAt", "tookOverAt",       "checkedTo",
    "state",        "running",       "seeking",   "following",        "outcome",
    "outcomeEpoch", "replayRunning", "unshared",  "canUndo",          "inputEvents",
    "speed",        "displayPasses", "displayMs", "simulationFrames", "simulationMs",
    "markStart",    "markEnd",       "clipStart", "clipEnd",          "exporting"};
static_assert(sizeof SESSION_FIGURE_NAMES / sizeof *SESSION_FIGURE_NAMES ==
              size_t(SessionFigure::Count));

// The frames a second the program runs at, and a clip plays at.
constexpr int FRAMES_PER_SECOND = 60;

// Without a start mark, a clip is this many frames (10 seconds) up to its
// end, or from frame 0 when there are fewer.
constexpr int CLIP_DEFAULT_FRAMES = 10 * FRAMES_PER_SECOND;

// Speeds, in frames per four animation frames (0.25x to 4x), and how the
// page labels them.
struct SessionSpeed {
    int quarters;
    const char* label;
};
constexpr SessionSpeed SESSION_SPEEDS[] = {
    {1, "0.25x"}, {2, "0.5x"}, {4, "1x"}, {8, "2x"}, {16, "4x"}};
constexpr int NORMAL_SPEED = 4;
