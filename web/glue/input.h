#pragma once
// The pointer as the program sees it (input.cpp). The page takes the mouse
// and the fingers on the canvas itself (web/page/pointer.js) and hands them
// to the program's mouse callbacks here, as window pixels; Emscripten's GLUT
// never sees them. These stand-ins register the program's callbacks.

#ifdef __cplusplus
extern "C" {
#endif

void webMouseFunc(void (*callback)(int, int, int, int));
void webMotionFunc(void (*callback)(int, int));
void webPassiveMotionFunc(void (*callback)(int, int));

#ifdef __cplusplus
}
#endif
