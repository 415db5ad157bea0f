#pragma once
// A stand-in WebGL for the layer's fixed-function GL (web/gl/fixed_function.cpp)
// run natively: the GLES2 calls it makes, kept as the state WebGL would hold
// (each program's uniforms by name, attribute layouts and constants, the
// buffers' bytes), and each draw handed over as the vertices the vertex
// shader would see.

#include <array>
#include <map>
#include <string>
#include <vector>

// One vertex as the vertex shader reads it: its attributes, after the
// pointers and constants WebGL was given.
struct FakeVertex {
    std::array<float, 4> position; // w = 1
    std::array<float, 3> normal;
    std::array<float, 4> color;
};

// One draw: its primitive (points, lines, triangles, triangle strips), its
// vertices in drawing order and the uniforms it was drawn with.
struct FakeDraw {
    unsigned mode = 0;
    std::vector<FakeVertex> vertices;
    std::map<std::string, std::vector<float>> uniforms;
};

// The draws since the last call, which forgets them.
std::vector<FakeDraw> takeFakeDraws();
