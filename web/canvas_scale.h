#pragma once
// The program draws and picks in its 800 x 600 window; the page gives the
// canvas a backing store of the size it is shown at times devicePixelRatio,
// so that a dense screen gets a crisp picture. These stand-ins scale what the
// program hands GL in window pixels (the viewport, point sizes) up to the
// backing store, and the pointer positions GLUT reports in backing-store
// pixels down to window pixels. With an 800 x 600 backing store they pass
// everything through as it is.

#ifdef __cplusplus
extern "C" {
#endif

void webScaledViewport(int x, int y, int width, int height);
void webScaledPointSize(float size);
void webMouseFunc(void (*callback)(int, int, int, int));

// The pointer's last position in window pixels.
int webPointerX(void);
int webPointerY(void);

#ifdef __cplusplus
}
#endif
