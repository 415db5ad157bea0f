#pragma once

#include <functional>
#include <string>
#include <vector>

// GL calls made as the desktop sources make them, from a file compiled with
// the browser build's renaming header force-included (desktop_calls.cpp):
// what the desktop code's calls become in the browser build.

struct DesktopVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float color[4];
};

// Which attributes a primitive gives for each vertex, besides its position.
enum : unsigned { GIVES_NORMAL = 1, GIVES_TEX_COORD = 2, GIVES_COLOR = 4 };

// glBegin(mode), each vertex with the attributes `gives` names set before
// it, glEnd().
void desktopPrimitive(unsigned mode, const std::vector<DesktopVertex>& vertices, unsigned gives);
// The same with GL_QUAD_STRIP as the desktop sources write it.
void desktopQuadStrip(const std::vector<DesktopVertex>& vertices, unsigned gives);

// Every GL call other than a vertex or its attributes that the desktop
// sources make, each once; `recorded` is the name the GL recorder keeps for
// it (the call itself or what its stand-in calls).
struct DesktopStateCall {
    std::string recorded;
    std::function<void()> call;
};
std::vector<DesktopStateCall> desktopStateCalls();
