#pragma once
// The fixed-function GL's per-vertex arithmetic, written once: the same
// tokens are the vertex shader's functions (VERTEX_STAGE_GLSL, with `real`
// defined as float) and their native twin in double (namespace shader_math,
// over shader_math.h), which the layer's native test evaluates against
// GL 1.1's equations. Only what both languages read the same is used here:
// no swizzles, no integer literals, no overloads GLSL lacks.
//
// GL 1.1's lighting for one light, as far as the program sets it: the light
// positional or directional by its w; the attenuation 1/(k0 + k1 d + k2 d^2)
// of a positional light; the scene colour (emission plus the light model's
// ambient times the material's); the light's ambient, diffuse and, where
// n.L > 0, specular terms for an infinite viewer; normals through the inverse
// transpose, normalised only under GL_NORMALIZE; the colour clamped. The
// products of light and material colours are the layer's (fixed_function.cpp),
// zero when the light is off. A point whose vertex is outside the clip volume
// is not drawn, however large: pointClipped moves it out of sight whole.

#include "web/gl/shader_math.h"

#define WEB_VERTEX_STAGE_SOURCE                                                                    \
    struct Light {                                                                                 \
        vec3 sceneColour;                                                                          \
        vec3 ambient;                                                                              \
        vec3 diffuse;                                                                              \
        vec3 specular;                                                                             \
        vec3 position;                                                                             \
        real w;                                                                                    \
        vec3 attenuation;                                                                          \
        real shininess;                                                                            \
        real alpha;                                                                                \
        real normalizing;                                                                          \
    };                                                                                             \
    vec4 clipPositionOf(mat4 projection, vec4 eyePosition) {                                       \
        return projection * eyePosition;                                                           \
    }                                                                                              \
    vec4 pointClipped(vec4 clip) {                                                                 \
        if (clip.x < -clip.w || clip.x > clip.w || clip.y < -clip.w || clip.y > clip.w ||          \
            clip.z < -clip.w || clip.z > clip.w)                                                   \
            return vec4(2.0, 2.0, 2.0, 1.0);                                                       \
        return clip;                                                                               \
    }                                                                                              \
    vec4 litColourOf(Light light, mat3 normalMatrix, vec4 eyePosition, vec3 objectNormal) {        \
        vec3 normal = normalMatrix * objectNormal;                                                 \
        if (light.normalizing > 0.5)                                                               \
            normal = normalize(normal);                                                            \
        vec3 toLight = light.position;                                                             \
        real attenuation = 1.0;                                                                    \
        if (light.w != 0.0) {                                                                      \
            vec3 vertex = vec3(eyePosition.x, eyePosition.y, eyePosition.z) / eyePosition.w;       \
            toLight = light.position / light.w - vertex;                                           \
            real d = length(toLight);                                                              \
            attenuation = 1.0 / (light.attenuation.x + light.attenuation.y * d +                   \
                                 light.attenuation.z * d * d);                                     \
        }                                                                                          \
        toLight = normalize(toLight);                                                              \
        vec3 colour = light.sceneColour + attenuation * light.ambient;                             \
        real nDotL = dot(normal, toLight);                                                         \
        if (nDotL > 0.0) {                                                                         \
            real nDotH = max(dot(normal, normalize(toLight + vec3(0.0, 0.0, 1.0))), 0.0);          \
            real highlight =                                                                       \
                nDotH > 0.0 ? pow(nDotH, light.shininess) : (light.shininess == 0.0 ? 1.0 : 0.0);  \
            colour = colour + attenuation * (nDotL * light.diffuse + highlight * light.specular);  \
        }                                                                                          \
        return clamp(vec4(colour, light.alpha), 0.0, 1.0);                                         \
    }

// The twin, in every file that includes this: GLSL has no `inline`, so the
// functions are file-local, and unused where a file needs the struct alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
namespace shader_math {
namespace {
WEB_VERTEX_STAGE_SOURCE
} // namespace
} // namespace shader_math
#pragma GCC diagnostic pop

#define WEB_VERTEX_STAGE_TEXT(...) #__VA_ARGS__
#define WEB_VERTEX_STAGE_STRING(...) WEB_VERTEX_STAGE_TEXT(__VA_ARGS__)

// The shader's functions: the source above as GLSL text.
constexpr const char* VERTEX_STAGE_GLSL =
    "#define real float\n" WEB_VERTEX_STAGE_STRING(WEB_VERTEX_STAGE_SOURCE) "\n";
