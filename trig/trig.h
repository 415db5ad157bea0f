#pragma once

// Sine, cosine and tangent of a double, rounded correctly to nearest: the
// double nearest the exact value, for every argument. The C library's are
// not (they differ in the last bit between libraries and between CPUs), and
// the rope reacts to the last bit of the camera and the mouse ray. Built from
// +, -, *, / and integer arithmetic alone, which round the same everywhere,
// so every compiler, CPU and WebAssembly gets the same bits.
//
// As C specifies: sin(+-0) = +-0, cos(+-0) = 1, tan(+-0) = +-0; an infinite
// argument gives NaN, a NaN gives NaN.

// The plain forms: multi-precision integer arithmetic for every argument,
// refined until the rounding is certain. A few microseconds a call.
double roundedSinPlain(double x);
double roundedCosPlain(double x);
double roundedTanPlain(double x);

// The fast forms, the same bits: double-double arithmetic with a proven error
// bound, and the plain form only when the bound does not decide the rounding.
double roundedSin(double x);
double roundedCos(double x);
double roundedTan(double x);
// Both from one argument reduction.
void roundedSincos(double x, double& sine, double& cosine);
