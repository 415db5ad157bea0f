#pragma once

// The GL state the program sets once, after its window is made, and never
// changes: clear colour, depth test, the projection, back-face culling and
// the tube's material. Tests and benchmarks that draw into a context of their
// own set it the same way.
void setStartupGlState();
