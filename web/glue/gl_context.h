#pragma once
// GLUT's window for the page, its context WebGL 2 where the browser gives
// it and WebGL 1 otherwise (webCreateWindow, emscripten_internals.js).

#ifdef __cplusplus
extern "C" {
#endif

int webCreateWindow(const char* name);

#ifdef __cplusplus
}
#endif
