#pragma once

// The GL state the program sets once, after its window is made, and never
// changes. main sets it in three steps, with the rope and the floor image
// made between the first two and the camera between the last two; tests and
// benchmarks that draw into a context of their own set it all at once.

// Clear colour and depth test.
void setStartupBufferState();
// The projection, the modelview matrix left current and reset, back-face
// culling.
void setStartupView();
// All of it, in main's order: buffer state, view, the tube's material.
void setStartupGlState();
