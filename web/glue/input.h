#pragma once
// The pointer as the program sees it (input.cpp). Emscripten's GLUT reports
// positions in the canvas's backing-store pixels, and hands the motion
// callbacks the position before the move; the program picks in its 800 x 600
// window at the position after it. These stand-ins register the program's
// mouse callbacks so that every position reaches them in window pixels, as
// it is now. The page turns touches into the mouse events GLUT reads
// (web/page/touch.js).

#ifdef __cplusplus
extern "C" {
#endif

void webMouseFunc(void (*callback)(int, int, int, int));
void webMotionFunc(void (*callback)(int, int));
void webPassiveMotionFunc(void (*callback)(int, int));

// The pointer's last position in window pixels.
int webPointerX(void);
int webPointerY(void);

#ifdef __cplusplus
}
#endif
