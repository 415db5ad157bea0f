#pragma once

#include <string>
#include <vector>

// Test builds link this in place of the GL entry points the drawing uses: each
// call is recorded instead of drawn, so tests can read exactly what the
// production code hands to GL. Nothing reaches a real context.
struct GlCall {
    std::string name;         // "glVertex3f", "glEnable", ...
    std::vector<double> args; // every argument, widened; enums as their values
};

std::vector<GlCall>& glCalls();

// The vertices, normals and the primitive of one glBegin ... glEnd.
struct GlPrimitive {
    unsigned mode = 0;
    std::vector<std::vector<double>> vertices;
    std::vector<std::vector<double>> normals; // as set before each vertex
};

// Every glBegin ... glEnd pair of the recorded calls, in order.
std::vector<GlPrimitive> glPrimitives();

// The recorded calls without the ones that only feed a primitive (glVertex,
// glNormal, glTexCoord), glBegin and glEnd: the state changes, in order.
std::vector<GlCall> glStateCalls();
