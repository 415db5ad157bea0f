// What the page asks of the session (session.h), as functions it can call,
// and the browser's clock.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "replay/recording_binary.h"
#include "replay/recording_link.h"
#include "session/session.h"

double webSessionClock() {
    return emscripten_get_now();
}

void webSessionQueueSlice() {
    EM_ASM(Module.sliceSoon());
}

namespace {

std::string linkText;
std::string problem;
std::string shared;
std::string sharedMoment;
std::vector<uint8_t> sharedBytes;
std::vector<uint8_t> fileBytes;
std::vector<uint8_t> marks;
// What was read last (a link or a file), for webOpenRead.
Recording read;
int32_t readMoment = -1;

int readOutcome(const RecordingProblem& p) {
    problem = p.what;
    return p.error == RecordingError::None ? read.frames : -1;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void webSetPaused(int on) {
    sessionSetPaused(on != 0);
}

EMSCRIPTEN_KEEPALIVE int webPaused() {
    return sessionPaused();
}

// Runs a paused session, pauses a running one: the play button's choice.
EMSCRIPTEN_KEEPALIVE void webRunOrPause() {
    sessionSetPaused(!sessionPaused());
}

EMSCRIPTEN_KEEPALIVE void webStep() {
    sessionStep();
}

EMSCRIPTEN_KEEPALIVE void webStepBack() {
    sessionStepBack();
}

EMSCRIPTEN_KEEPALIVE void webSeekSlice() {
    sessionSeekSlice();
}

EMSCRIPTEN_KEEPALIVE void webSeek(int frame) {
    sessionSeek(frame);
}

EMSCRIPTEN_KEEPALIVE void webSetSpeed(int quarters) {
    sessionSetSpeed(quarters);
}

EMSCRIPTEN_KEEPALIVE void webRestart() {
    sessionRestart();
}

EMSCRIPTEN_KEEPALIVE void webRedraw() {
    sessionRedraw();
}

EMSCRIPTEN_KEEPALIVE void webUndoTakeOver() {
    sessionUndoTakeOver();
}

// The clip's start and end marks, at the frame shown.
EMSCRIPTEN_KEEPALIVE void webMarkStart() {
    sessionMarkStart();
}

EMSCRIPTEN_KEEPALIVE void webMarkEnd() {
    sessionMarkEnd();
}

// The clip exported frame by frame (session.h): begin (1, or 0 when it
// cannot now), then draw (webDrawShown) and read each frame, the next one
// run by webExportNext until it answers 0, and end, whether done or
// cancelled.
EMSCRIPTEN_KEEPALIVE int webExportBegin() {
    return sessionExportBegin();
}

EMSCRIPTEN_KEEPALIVE int webExportNext() {
    return sessionExportNext();
}

EMSCRIPTEN_KEEPALIVE void webExportEnd() {
    sessionExportEnd();
}

// The exported clip's file name less its extension, and the link to its
// stretch ("r=...&t=FIRST").
EMSCRIPTEN_KEEPALIVE const char* webExportName() {
    static std::string name;
    name = sessionExportName();
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* webExportLink() {
    static std::string link;
    link = sessionExportLink();
    return link.c_str();
}

// To the last known frame (the timeline's end).
EMSCRIPTEN_KEEPALIVE void webSeekToEnd() {
    sessionSeek(sessionFrames());
}

// The whole session as a link's fragment ("r=..."); webShareMoment gives it
// with the current frame. Its compact form stays readable through
// webSharedBytes until the next call.
EMSCRIPTEN_KEEPALIVE const char* webShare() {
    const Recording r = sessionShare();
    sharedBytes = encodeRecording(r);
    shared = recordingLinkFragment(r);
    sharedMoment = recordingLinkFragment(r, sessionFrame());
    return shared.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* webShareMoment() {
    return sharedMoment.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* webSharedBytes() {
    return sharedBytes.data();
}

EMSCRIPTEN_KEEPALIVE int webSharedSize() {
    return int(sharedBytes.size());
}

EMSCRIPTEN_KEEPALIVE int webRecordingFull() {
    return sessionFull();
}

// The longest fragment the reader takes: "r=", the most it decodes, and
// room for a moment and what pasting leaves.
EMSCRIPTEN_KEEPALIVE int webLinkLongest() {
    return int(MAX_LINK_CHARACTERS + 2 + LINK_TAIL_CHARACTERS);
}

// Where the page puts a link's fragment (up to `size` characters) for
// webReadLink. Past the longest the reader takes, the page puts that many and
// one more: enough to say it is too long.
EMSCRIPTEN_KEEPALIVE char* webLinkBuffer(int size) {
    linkText.assign(size_t(std::min(std::max(size, 0), webLinkLongest() + 1)), '\0');
    return &linkText[0];
}

// Reads the link: the recording's frames, or -1 (webReadProblem says why).
EMSCRIPTEN_KEEPALIVE int webReadLink() {
    return readOutcome(readRecordingLink(linkText, read, &readMoment));
}

// Where the page puts a file's bytes (up to one more than a recording may
// have, enough to say it is too long) for webReadFile.
EMSCRIPTEN_KEEPALIVE uint8_t* webFileBuffer(int size) {
    fileBytes.assign(size_t(std::min(std::max(size, 0), int(MAX_RECORDING_BYTES) + 1)), 0);
    return fileBytes.data();
}

EMSCRIPTEN_KEEPALIVE int webRecordingLargest() {
    return int(MAX_RECORDING_BYTES);
}

// Reads the file (either form): the recording's frames, or -1.
EMSCRIPTEN_KEEPALIVE int webReadFile() {
    readMoment = -1;
    if (fileBytes.size() > MAX_RECORDING_BYTES)
        return readOutcome({RecordingError::Oversized, "the file is larger than the " +
                                                           std::to_string(MAX_RECORDING_BYTES) +
                                                           " bytes a recording may have"});
    return readOutcome(readRecording(fileBytes.data(), fileBytes.size(), read));
}

EMSCRIPTEN_KEEPALIVE const char* webReadProblem() {
    return problem.c_str();
}

// The frame the link read last links to, or -1.
EMSCRIPTEN_KEEPALIVE int webReadMoment() {
    return readMoment;
}

// The frame it opens at: its moment, or its last frame when the moment lies
// past it; -1 without a moment.
EMSCRIPTEN_KEEPALIVE int webReadOpensAt() {
    return sessionOpensAt(read, readMoment);
}

// Opens what was read last: paused at its moment if it has one, else run
// to its end at full speed (1) or played at the recorded pace (0).
EMSCRIPTEN_KEEPALIVE void webOpenRead(int fullSpeed) {
    sessionOpen(read, readMoment, fullSpeed != 0);
}

EMSCRIPTEN_KEEPALIVE void webFinishAtFullSpeed() {
    sessionFinishAtFullSpeed();
}

EMSCRIPTEN_KEEPALIVE void webWarmUp() {
    sessionWarmUp();
}

// One of the session's figures (SessionFigure, session_interface.h); NaN
// for a code that names none, which the page's reader reports by name.
EMSCRIPTEN_KEEPALIVE double webSessionFigure(int code) {
    return sessionFigure(code);
}

// Every figure at once, for the page's one read per animation frame: a
// SessionFigure::Count doubles, valid until the next call.
EMSCRIPTEN_KEEPALIVE const double* webSessionRead() {
    static double figures[int(SessionFigure::Count)];
    sessionReadFigures(figures);
    return figures;
}

// Where a linked session departs from its recording, as a sentence.
EMSCRIPTEN_KEEPALIVE const char* webDiffersSentence() {
    static std::string sentence;
    sentence = sessionDiffersSentence();
    return sentence.c_str();
}

// The timeline's input marks in `parts` parts, one byte each.
EMSCRIPTEN_KEEPALIVE const uint8_t* webInputMarks(int parts) {
    marks = sessionInputMarks(parts);
    return marks.data();
}

} // extern "C"
