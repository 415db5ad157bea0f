#pragma once

// lastDragX while no orbit is under way.
constexpr int NO_ORBIT_START = -1000;

// GLUT mouse callbacks. They only change program state; none asks for a redraw.
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onPassiveMotion(int x, int y);
