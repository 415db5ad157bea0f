#pragma once

// The three functions by name, either form, and bit-for-bit comparison: what
// the trigonometry's tests share with its check on other architectures.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "trig/trig.h"
#include "trig/trig_paths.h"

inline const TrigFunction FUNCTIONS[] = {TrigFunction::Sin, TrigFunction::Cos, TrigFunction::Tan};

inline const char* nameOf(TrigFunction f) {
    return f == TrigFunction::Sin ? "sin" : f == TrigFunction::Cos ? "cos" : "tan";
}

inline double roundedOf(TrigFunction f, double x) {
    return f == TrigFunction::Sin   ? roundedSin(x)
           : f == TrigFunction::Cos ? roundedCos(x)
                                    : roundedTan(x);
}

inline double plainOf(TrigFunction f, double x) {
    return f == TrigFunction::Sin   ? roundedSinPlain(x)
           : f == TrigFunction::Cos ? roundedCosPlain(x)
                                    : roundedTanPlain(x);
}

// Same bits (every NaN is a NaN).
inline bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::string hex(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}
