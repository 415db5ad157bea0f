#pragma once

// The fast forms' two paths apart, for the tests and the benchmark.

enum class TrigFunction { Sin, Cos, Tan };

// Bound on the relative error of the double-double value the fast path
// rounds, for sine and cosine, and for the tangent.
constexpr double SIN_COS_ERROR_BOUND = 0x1p-64;
constexpr double TAN_ERROR_BOUND = 0x1p-63;

// The double-double path alone: true with the correctly rounded result when
// its rounding test decides it; false when the argument needs the plain form
// (the rounding is too close to call, or the reduced argument is too small for
// the bound).
bool trigFastPath(TrigFunction f, double x, double& result);

// The value the fast path rounds, as hi + lo; false where it declines
// before computing one. For measuring the path's actual error.
bool trigFastValue(TrigFunction f, double x, double& hi, double& lo);
