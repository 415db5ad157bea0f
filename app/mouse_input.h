#pragma once

// GLUT mouse callbacks. They only change program state; none asks for a redraw.
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onPassiveMotion(int x, int y);
