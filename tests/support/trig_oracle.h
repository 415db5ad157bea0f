#pragma once

// MPFR as the oracle of the correctly rounded trigonometry, and the arguments
// its tests draw: random ones over several ranges, the edges of the paths,
// and those whose exact value lies very close to a rounding midpoint.

#include <mpfr.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "trig_calls.h"

// f(x) in MPFR's precision of y, rounded to nearest; returns MPFR's ternary.
int mpfrOf(TrigFunction f, mpfr_t y, const mpfr_t x);

// MPFR's correctly rounded binary64 result, subnormals included.
double oracle(TrigFunction f, double x);

// How far the exact value lies from the nearest rounding midpoint, in ulps of
// the result (0 to 1/2), from 160 bits.
double distanceToMidpoint(TrigFunction f, double x);

struct Range {
    std::string name;
    std::function<double(std::mt19937_64&)> draw;
};
const std::vector<Range>& ranges();

// Boundaries of the shortcuts and of the table, the largest doubles, the
// doubles nearest multiples of pi/2 (the reduced argument all but cancels),
// one of the doubles closest to a multiple of pi/2 there is.
const std::vector<double>& edgeArguments();

struct TrigCase {
    TrigFunction f;
    double x;
};
// The (argument, function) pairs among `perRange` random arguments of each
// range (seeded) whose exact value lies within 2^-16 ulp of a midpoint.
std::vector<TrigCase> nearMidpointCases(int perRange);
