#pragma once
// The program draws in its 800 x 600 window; the page gives the canvas a
// backing store of the size it is shown at times devicePixelRatio, so that a
// dense screen gets a crisp picture. These stand-ins scale what the program
// hands GL in window pixels (the viewport, point sizes) up to the backing
// store; input.h scales the pointer down. With an 800 x 600 backing store
// they pass everything through as it is. The desktop sources reach them
// through flushing_calls.h, which draws the kept batch first.

#ifdef __cplusplus
extern "C" {
#endif

void webScaledViewport(int x, int y, int width, int height);
void webScaledPointSize(float size);

#ifdef __cplusplus
}
#endif
