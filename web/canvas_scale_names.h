#pragma once
// Force-included into the desktop sources (through browser_compat.h), after
// the batching names: the window-pixel calls go through canvas_scale.h, which
// hands them on to the batching layer.
#include "web/canvas_scale.h"

#undef glViewport
#define glViewport webScaledViewport
#undef glPointSize
#define glPointSize webScaledPointSize
#define glutMouseFunc webMouseFunc
