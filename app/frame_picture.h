#pragma once
// The program's picture of its current state, drawn by the desktop's own
// display pass and GL (Mesa, offscreen through EGL, no window) into a PNG
// file: what the window would show. For the replay tool, so that the
// desktop's picture of any frame of a recording can be attached to a report.

#include <string>

// Draws the state as the display pass does (its pick step included) and
// writes the window's picture to `path`. The floor image is read from
// `floorImage`. False, with the reason in `why`, when there is no offscreen
// GL or the file cannot be written.
bool writeFramePicture(const std::string& path, const std::string& floorImage, std::string& why);
