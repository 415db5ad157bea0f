#pragma once

// The picture and the lens that makes it. The window, the viewport, the GL
// projection and the mouse ray must all agree on these.

// The window's size at start-up, and the size of the picture whatever the
// window's size becomes (it stays at the lower-left corner).
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;

// Where the camera's axis meets the picture, in window pixels from the top
// left: the mouse ray through it points straight at the origin.
constexpr int VIEW_CENTRE_X = WINDOW_WIDTH / 2;
constexpr int VIEW_CENTRE_Y = WINDOW_HEIGHT / 2;

// Vertical field of view of the perspective projection, and its clip planes.
constexpr double FIELD_OF_VIEW_DEGREES = 45.0;
constexpr double NEAR_PLANE = 20.0;
constexpr double FAR_PLANE = 150.0;
