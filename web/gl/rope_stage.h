#pragma once
// The rope's tube and shadows built by the vertex shader from the nodes, in
// WebGL 2: each corner of each segment's quad strip a vertex, numbered
// segment by segment (ropeIndices draws them).
// Written once, as vertex_stage.h is: the same tokens are the shader's
// functions (ROPE_STAGE_GLSL) and their native twin in double (namespace
// shader_math), which the layer's native test evaluates against the
// desktop's quad strips.
//
// A segment's strip runs around the ring: corner 2i is ring position i
// around the next node, corner 2i + 1 the same position around this node
// (cornerRingPositionOf, cornerEndOf: 1 the next node).
// A ring position is (along the binormal, along the normal), the tube's
// radius included. The tube's corner is the node plus that offset, its
// normal the offset itself, unnormalised. A shadow's corner is the ring
// point projected from the light onto the plane y = shadowY; a ring position
// at or above the light's height around either node casts none, and takes
// the place of the nearest position before it that does (else the first
// after it), so that its quads have no area and the strip joins the
// positions around it, as the desktop's strip that leaves it out does.
// WebGL's shaders index arrays by constants and loop indices alone: a ring
// position is found by a loop over them.

#include <tuple>
#include <vector>

#include "web/gl/shader_math.h"

// The most ring positions a strip has (the uniform array's size).
#define ROPE_RING_CAPACITY 16

#define WEB_ROPE_STAGE_SOURCE                                                                      \
    struct RopeCorner {                                                                            \
        vec3 position;                                                                             \
        vec3 normal;                                                                               \
    };                                                                                             \
    int ropeSegmentOf(int vertex, real ringPositions) {                                            \
        return vertex / (2 * int(ringPositions));                                                  \
    }                                                                                              \
    int ropeCornerOf(int vertex, real ringPositions) {                                             \
        int perSegment = 2 * int(ringPositions);                                                   \
        return vertex - vertex / perSegment * perSegment;                                          \
    }                                                                                              \
    real cornerRingPositionOf(int corner) {                                                        \
        return real(corner / 2);                                                                   \
    }                                                                                              \
    real cornerEndOf(int corner) {                                                                 \
        return corner - corner / 2 * 2 == 0 ? 1.0 : 0.0;                                           \
    }                                                                                              \
    vec3 ringOffsetOf(vec3 normal, vec3 binormal, vec3 direction) {                                \
        return direction.x * binormal + direction.y * normal;                                      \
    }                                                                                              \
    RopeCorner tubeCornerOf(vec3 position0, vec3 normal0, vec3 binormal0, vec3 position1,          \
                            vec3 normal1, vec3 binormal1, vec3 ring[ROPE_RING_CAPACITY],           \
                            real ringPosition, real end) {                                         \
        vec3 direction = ring[0];                                                                  \
        for (int j = 0; j < ROPE_RING_CAPACITY; ++j)                                               \
            if (j == int(ringPosition))                                                            \
                direction = ring[j];                                                               \
        RopeCorner corner;                                                                         \
        if (end > 0.5) {                                                                           \
            corner.normal = ringOffsetOf(normal1, binormal1, direction);                           \
            corner.position = position1 + corner.normal;                                           \
        } else {                                                                                   \
            corner.normal = ringOffsetOf(normal0, binormal0, direction);                           \
            corner.position = position0 + corner.normal;                                           \
        }                                                                                          \
        return corner;                                                                             \
    }                                                                                              \
    bool castsShadow(vec3 light, vec3 point0, vec3 point1) {                                       \
        vec3 v0 = point0 - light;                                                                  \
        vec3 v1 = point1 - light;                                                                  \
        return !(v0.y >= 0.0 || v1.y >= 0.0);                                                      \
    }                                                                                              \
    vec3 shadowPointOf(vec3 light, real shadowY, vec3 point) {                                     \
        real h = light.y - shadowY;                                                                \
        vec3 v = point - light;                                                                    \
        real t = -h / v.y;                                                                         \
        return vec3(light.x + t * v.x, shadowY, light.z + t * v.z);                                \
    }                                                                                              \
    RopeCorner shadowCornerOf(vec3 light, real shadowY, vec3 position0, vec3 normal0,              \
                              vec3 binormal0, vec3 position1, vec3 normal1, vec3 binormal1,        \
                              vec3 ring[ROPE_RING_CAPACITY], real ringPositions,                   \
                              real ringPosition, real end) {                                       \
        int positions = int(ringPositions);                                                        \
        int wanted = int(ringPosition);                                                            \
        int drawn = -1;                                                                            \
        vec3 direction = ring[0];                                                                  \
        for (int j = 0; j < ROPE_RING_CAPACITY; ++j) {                                             \
            if (j >= positions)                                                                    \
                break;                                                                             \
            vec3 point0 = position0 + ringOffsetOf(normal0, binormal0, ring[j]);                   \
            vec3 point1 = position1 + ringOffsetOf(normal1, binormal1, ring[j]);                   \
            if (castsShadow(light, point0, point1)) {                                              \
                if (j <= wanted || drawn < 0) {                                                    \
                    drawn = j;                                                                     \
                    direction = ring[j];                                                           \
                }                                                                                  \
                if (j >= wanted)                                                                   \
                    break;                                                                         \
            }                                                                                      \
        }                                                                                          \
        RopeCorner corner;                                                                         \
        corner.normal = vec3(0.0, 0.0, 1.0);                                                       \
        corner.position = vec3(light.x, shadowY, light.z);                                         \
        if (drawn >= 0) {                                                                          \
            if (end > 0.5)                                                                         \
                corner.position = shadowPointOf(                                                   \
                    light, shadowY, position1 + ringOffsetOf(normal1, binormal1, direction));      \
            else                                                                                   \
                corner.position = shadowPointOf(                                                   \
                    light, shadowY, position0 + ringOffsetOf(normal0, binormal0, direction));      \
        }                                                                                          \
        return corner;                                                                             \
    }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
namespace shader_math {
namespace {
WEB_ROPE_STAGE_SOURCE
} // namespace
} // namespace shader_math
#pragma GCC diagnostic pop

#define WEB_ROPE_STAGE_TEXT(...) #__VA_ARGS__
#define WEB_ROPE_STAGE_STRING(...) WEB_ROPE_STAGE_TEXT(__VA_ARGS__)

// The shader's functions: the source above as GLSL text (`real` defined as
// float by vertex_stage.h's text, which comes first).
constexpr const char* ROPE_STAGE_GLSL = WEB_ROPE_STAGE_STRING(WEB_ROPE_STAGE_SOURCE) "\n";

// How a quad strip's quad q, corners 2q 2q+1 2q+3 2q+2 in GL's order, is
// split into two triangles: along 2q to 2q+3, as the desktop's GL splits it
// (the other diagonal lights and shades the tube's quads otherwise).
constexpr int QUAD_STRIP_SPLIT[6] = {0, 1, 3, 0, 3, 2};

// The indices of `segments` segments' strips of `positions` ring positions
// each: the vertices' numbers, three a triangle, each quad split as
// QUAD_STRIP_SPLIT says.
inline std::vector<unsigned short> ropeIndices(int positions, int segments) {
    std::vector<unsigned short> indices;
    for (int segment = 0; segment < segments; ++segment)
        for (int quad = 0; quad + 1 < positions; ++quad)
            for (int corner : QUAD_STRIP_SPLIT)
                indices.push_back(
                    static_cast<unsigned short>(segment * 2 * positions + 2 * quad + corner));
    return indices;
}

// A ring's positions as the shader's uniform array takes them: three values
// each, the third unused. Returns how many there are.
template <typename Ring> int ropeRingOf(const Ring& ring, float out[3 * ROPE_RING_CAPACITY]) {
    static_assert(std::tuple_size<Ring>::value <= ROPE_RING_CAPACITY,
                  "a ring the shader cannot hold");
    int n = 0;
    for (const auto& d : ring) {
        out[3 * n] = float(d.alongBinormal);
        out[3 * n + 1] = float(d.alongNormal);
        out[3 * n + 2] = 0.0f;
        ++n;
    }
    return n;
}
