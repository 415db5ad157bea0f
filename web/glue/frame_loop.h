#pragma once
// The program's display and idle callbacks, run as the desktop main loop runs
// them: one display pass, then one simulation frame, per animation frame of
// the browser (or as many as the page asks for, test_exports.h).

#ifdef __cplusplus
extern "C" {
#endif

// The window is the page's canvas, sized by the page for the screen before
// the GL context is made (pixel_ratio.js): resizing it later would make
// WebGL allocate its drawing buffer again. The program's 800 x 600 is what
// the layer scales to (canvas_scale.h), so the size asked for changes nothing.
void webInitWindowSize(int width, int height);
void webDisplayFunc(void (*callback)(void));
void webIdleFunc(void (*callback)(void));

#ifdef __cplusplus
}
#endif
