#pragma once
// The few GLSL types and built-in functions the vertex stage's shared source
// (vertex_stage.h) uses, in C++ and in double, so that the same text is both
// the shader's arithmetic and its native twin. Matrices are column-major, as
// GL keeps them.

#include <cmath>

namespace shader_math {

using real = double;

struct vec3 {
    real x, y, z;
    vec3() : x(0), y(0), z(0) {}
    vec3(real x_, real y_, real z_) : x(x_), y(y_), z(z_) {}
};

struct vec4 {
    real x, y, z, w;
    vec4() : x(0), y(0), z(0), w(0) {}
    vec4(real x_, real y_, real z_, real w_) : x(x_), y(y_), z(z_), w(w_) {}
    vec4(const vec3& v, real w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
};

struct mat3 {
    real m[9];
};

struct mat4 {
    real m[16];
};

inline vec3 operator+(const vec3& a, const vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline vec3 operator-(const vec3& a, const vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline vec3 operator*(real s, const vec3& v) {
    return {s * v.x, s * v.y, s * v.z};
}
inline vec3 operator*(const vec3& a, const vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline vec3 operator/(const vec3& v, real s) {
    return {v.x / s, v.y / s, v.z / s};
}

inline real dot(const vec3& a, const vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline real length(const vec3& v) {
    return std::sqrt(dot(v, v));
}
inline vec3 normalize(const vec3& v) {
    return v / length(v);
}
inline real max(real a, real b) {
    return a > b ? a : b;
}
inline real pow(real a, real b) {
    return std::pow(a, b);
}
inline real clamp(real v, real lo, real hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
inline vec4 clamp(const vec4& v, real lo, real hi) {
    return {clamp(v.x, lo, hi), clamp(v.y, lo, hi), clamp(v.z, lo, hi), clamp(v.w, lo, hi)};
}

inline vec3 operator*(const mat3& a, const vec3& v) {
    return {a.m[0] * v.x + a.m[3] * v.y + a.m[6] * v.z, a.m[1] * v.x + a.m[4] * v.y + a.m[7] * v.z,
            a.m[2] * v.x + a.m[5] * v.y + a.m[8] * v.z};
}
inline vec4 operator*(const mat4& a, const vec4& v) {
    vec4 r;
    real* out[4] = {&r.x, &r.y, &r.z, &r.w};
    for (int row = 0; row < 4; ++row)
        *out[row] = a.m[row] * v.x + a.m[4 + row] * v.y + a.m[8 + row] * v.z + a.m[12 + row] * v.w;
    return r;
}

} // namespace shader_math
