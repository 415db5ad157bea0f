#pragma once

#include <map>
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

// The vertices, normals and the primitive of one glBegin ... glEnd, and the
// state the recorded calls before its glBegin left for it.
struct GlPrimitive {
    unsigned mode = 0;
    std::vector<std::vector<double>> vertices;
    std::vector<std::vector<double>> normals; // as set before each vertex

    std::map<unsigned, bool> caps; // glEnable / glDisable; absent: never set
    // r, g, b, a (a = 1 from glColor3f), the last set before glEnd; empty: never set.
    std::vector<double> color;
    double pointSize = 0.0;            // 0: never set
    double boundTexture = -1.0;        // -1: never bound
    bool enabled(unsigned cap) const;  // explicitly enabled
    bool disabled(unsigned cap) const; // explicitly disabled
};

// Every glBegin ... glEnd pair of the recorded calls, in order.
std::vector<GlPrimitive> glPrimitives();

// What one glDrawArrays drew from the client arrays enabled at the time, one
// entry a vertex; an array not enabled leaves its list empty. Colours as the
// bytes given, texture coordinates as s, t.
struct GlDraw {
    unsigned mode = 0;
    std::vector<std::vector<double>> positions, normals, texCoords, colors;
    int stride = 0; // of the vertex array, in bytes
};

// Every glDrawArrays since the list was last cleared, in order (each is also
// a "glDrawArrays" call in glCalls(): mode, first, count).
std::vector<GlDraw>& glDraws();
