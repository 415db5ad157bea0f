#pragma once

#include <vector>

#include "sim/vec3.h"

// Another value for each kind of field the program's state lists: the tests
// of the hash and the state text change one field at a time with these.
inline void changeField(std::vector<Vec3>& v) {
    v.at(v.size() / 2).y += 1.0;
}
inline void changeField(Vec3& v) {
    v.z += 1.0;
}
inline void changeField(double& v) {
    v += 0.25;
}
inline void changeField(int& v) {
    v += 3;
}
inline void changeField(bool& v) {
    v = !v;
}
