#pragma once

#include <cmath>

// Three doubles and the handful of operations the rope, the camera and the
// drawing need (the mouse ray's rotations are in app/rotation.h). Every
// formula is written out term by term: the simulation is chaotic, so the
// order of operations is part of the behaviour.
struct Vec3 {
    double x, y, z;

    Vec3() = default;
    constexpr Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    Vec3& operator+=(const Vec3& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    Vec3& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    double dot(const Vec3& b) const { return x * b.x + y * b.y + z * b.z; }

    // Right-handed: (1,0,0) x (0,1,0) = (0,0,1).
    Vec3 cross(const Vec3& b) const {
        return Vec3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }

    // A zero or NaN length has no direction; (1,0,0) stands in for it.
    Vec3& normalize() {
        double len = std::sqrt(x * x + y * y + z * z);
        if (len == 0.0 || std::isnan(len)) {
            x = 1.0;
            y = 0.0;
            z = 0.0;
        } else {
            x /= len;
            y /= len;
            z /= len;
        }
        return *this;
    }
};

inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vec3 operator-(const Vec3& a) {
    return Vec3(-a.x, -a.y, -a.z);
}
inline Vec3 operator*(const Vec3& a, double s) {
    return Vec3(a.x * s, a.y * s, a.z * s);
}
inline Vec3 operator*(double s, const Vec3& a) {
    return Vec3(s * a.x, s * a.y, s * a.z);
}

inline double dot(const Vec3& a, const Vec3& b) {
    return a.dot(b);
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return a.cross(b);
}
inline double distance(const Vec3& a, const Vec3& b) {
    return (a - b).length();
}

// Distance from p to the infinite line through a along d (d need not be unit).
inline double distanceToLine(const Vec3& a, const Vec3& d, const Vec3& p) {
    double t = (p - a).dot(d) / d.dot(d);
    Vec3 q = a + t * d;
    return (q - p).length();
}
