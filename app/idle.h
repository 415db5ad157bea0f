#pragma once

// GLUT idle callback: ask for a redraw, then advance the rope one frame.
void onIdle();
