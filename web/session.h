#pragma once

#include "replay/recording.h"

// The page's hold on the program between the visitor and the frame loop:
// run or pause, one frame forward, restart, the recording of the session and
// the replay of a link. The frame loop (frame_loop.cpp) asks it before
// every frame; the input stand-ins hand it every mouse event.

// A mouse event from the browser, in window pixels: delivered to the
// program's callbacks and recorded, held while the page is paused (until the
// next frame), dropped while a link replays.
void webSessionInput(EventKind kind, int button, int x, int y);

// Runs what this animation frame of the browser should: the program's frames
// (display pass, then simulation frame) while it runs, one of them for a step
// while paused, a share of a link's replay without drawing, or nothing.
// Returns false when the frame loop should run no frame of its own now.
bool webSessionWantsFrame(void (*display)());
// Around each frame the loop runs: held or replayed input goes in first; the
// recorder and a paced replay look at the state after.
void webSessionBeforeFrame();
void webSessionAfterFrame();
// What one frame's display pass and simulation frame took, for the overlay.
void webSessionTimed(double displayMs, double simulationMs);
