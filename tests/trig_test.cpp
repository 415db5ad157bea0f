// The correctly rounded sine, cosine and tangent against MPFR, bit for bit:
// random arguments over several ranges, arguments whose exact value lies
// very close to a rounding midpoint, and the special values.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "trig_oracle.h"

namespace {

// The sanitizer build runs a tenth of each sweep below: it looks for memory
// and undefined-behaviour faults, which every range and path shows as well
// on fewer arguments; the optimised build checks the rounding on them all.
#ifndef TRIG_SWEEP_DIVISOR
#define TRIG_SWEEP_DIVISOR 1
#endif

// A fault that misrounds one argument in a thousand anywhere in a range
// fails this with near certainty (1 - e^-40); rarer misroundings near
// rounding midpoints are the midpoint test's to find.
constexpr int ARGUMENTS_PER_RANGE = 40000 / TRIG_SWEEP_DIVISOR;

// Every function, and sincos, gives MPFR's bits on random arguments; the
// counts of arguments the fast path hands to the plain one are printed.
TEST(Trigonometry, RandomArgumentsMatchMpfr) {
    std::mt19937_64 g(20261216);
    for (const Range& range : ranges()) {
        int slow[3] = {0, 0, 0};
        int wrong = 0;
        for (int k = 0; k < ARGUMENTS_PER_RANGE; ++k) {
            const double x = range.draw(g);
            double expected[3];
            for (int f = 0; f < 3; ++f) {
                const TrigFunction fn = FUNCTIONS[f];
                expected[f] = oracle(fn, x);
                const double got = roundedOf(fn, x);
                if (!sameDouble(got, expected[f]) && ++wrong <= 10)
                    ADD_FAILURE() << nameOf(fn) << "(" << hex(x) << ") = " << hex(got) << ", MPFR "
                                  << hex(expected[f]);
                // Beyond the shortcuts for tiny |x|, NaN and infinities.
                const double shortcut = fn == TrigFunction::Sin ? 0x1p-26 : 0x1p-27;
                double fastResult;
                if (std::fabs(x) >= shortcut && std::isfinite(x) &&
                    !trigFastPath(fn, x, fastResult))
                    ++slow[f];
            }
            double s, c;
            roundedSincos(x, s, c);
            if (!(sameDouble(s, expected[0]) && sameDouble(c, expected[1])) && ++wrong <= 10)
                ADD_FAILURE() << "sincos(" << hex(x) << ") = " << hex(s) << ", " << hex(c);
        }
        EXPECT_EQ(wrong, 0) << range.name;
        std::printf("%-15s %d arguments; to the plain path: sin %d, cos %d, tan %d\n",
                    range.name.c_str(), ARGUMENTS_PER_RANGE, slow[0], slow[1], slow[2]);
    }
}

// The plain path alone, on fewer arguments (it is the slow one).
TEST(Trigonometry, PlainPathMatchesMpfr) {
    std::mt19937_64 g(7);
    for (const Range& range : ranges())
        for (int k = 0; k < 2000; ++k) {
            const double x = range.draw(g);
            for (TrigFunction f : FUNCTIONS)
                ASSERT_TRUE(sameDouble(plainOf(f, x), oracle(f, x)))
                    << nameOf(f) << "(" << hex(x) << ") in " << range.name;
        }
}

// Arguments whose exact value lies within 2^-16 ulp of a rounding midpoint,
// found by scanning random arguments with MPFR at 160 bits. The fast path's
// value is within 2^-14 ulp of the exact one (measured: under 2^-67
// relative) and its rounding test allows 2^-12 ulp or more, so it must hand
// every one of them to the plain path, which must round them right. Drop or
// narrow the rounding test and this fails.
TEST(Trigonometry, ArgumentsNearRoundingMidpointsTakeThePlainPathAndMatchMpfr) {
    const std::vector<TrigCase> found = nearMidpointCases(60000 / TRIG_SWEEP_DIVISOR);
    for (const auto& [f, x] : found) {
        double fastResult;
        EXPECT_FALSE(trigFastPath(f, x, fastResult))
            << nameOf(f) << "(" << hex(x) << ") is within 2^-16 ulp of a midpoint";
        EXPECT_TRUE(sameDouble(roundedOf(f, x), oracle(f, x))) << nameOf(f) << "(" << hex(x) << ")";
        EXPECT_TRUE(sameDouble(plainOf(f, x), oracle(f, x))) << nameOf(f) << "(" << hex(x) << ")";
    }
    std::printf("%zu arguments within 2^-16 ulp of a midpoint\n", found.size());
    // The scan is seeded: it finds the same ones every run, and there are some.
    EXPECT_GT(found.size(), 0u);
}

// Where C libraries misround: glibc with FMA on cos(1.31) and
// cos(1.7400000000000002), both within 0.004 ulp of a midpoint; orbit angles
// reach both.
TEST(Trigonometry, ArgumentsGlibcMisroundsMatchMpfr) {
    for (double x : {1.31, 1.7400000000000002, -1.31})
        for (TrigFunction f : FUNCTIONS)
            EXPECT_TRUE(sameDouble(roundedOf(f, x), oracle(f, x)))
                << nameOf(f) << "(" << hex(x) << ")";
    EXPECT_EQ(roundedCos(1.31), 0x1.0809d6c4005c5p-2);
    EXPECT_EQ(roundedCos(1.7400000000000002), -0x1.58e0c2dd5e835p-3);
}

TEST(Trigonometry, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double smallestNormal = std::numeric_limits<double>::min();
    struct Case {
        double x;
        double sin, cos, tan;
    };
    // C's rules, exactly.
    const Case exact[] = {
        {0.0, 0.0, 1.0, 0.0},
        {-0.0, -0.0, 1.0, -0.0},
        {tiny, tiny, 1.0, tiny},
        {-tiny, -tiny, 1.0, -tiny},
        {smallestNormal, smallestNormal, 1.0, smallestNormal},
        {inf, nan, nan, nan},
        {-inf, nan, nan, nan},
        {nan, nan, nan, nan},
    };
    for (const Case& c : exact) {
        EXPECT_TRUE(sameDouble(roundedSin(c.x), c.sin)) << hex(c.x);
        EXPECT_TRUE(sameDouble(roundedCos(c.x), c.cos)) << hex(c.x);
        EXPECT_TRUE(sameDouble(roundedTan(c.x), c.tan)) << hex(c.x);
        double s, co;
        roundedSincos(c.x, s, co);
        EXPECT_TRUE(sameDouble(s, c.sin) && sameDouble(co, c.cos)) << hex(c.x);
    }
    for (double e : edgeArguments())
        for (double x : {std::nextafter(e, 0.0), e, std::nextafter(e, inf)})
            for (double signed_ : {x, -x})
                for (TrigFunction f : FUNCTIONS) {
                    EXPECT_TRUE(sameDouble(roundedOf(f, signed_), oracle(f, signed_)))
                        << nameOf(f) << "(" << hex(signed_) << ")";
                    EXPECT_TRUE(sameDouble(plainOf(f, signed_), oracle(f, signed_)))
                        << "plain " << nameOf(f) << "(" << hex(signed_) << ")";
                }
}

// The fast path's rounding test assumes a bound on its error; the error it
// makes must lie well inside it, or some argument could be misrounded
// without any test seeing it.
TEST(Trigonometry, FastPathErrorStaysWellInsideItsBound) {
    std::mt19937_64 g(64);
    mpfr_t a, exact, got;
    mpfr_init2(a, 53);
    mpfr_inits2(200, exact, got, static_cast<mpfr_ptr>(nullptr));
    double worst[3] = {0, 0, 0};
    for (const Range& range : ranges())
        for (int k = 0; k < 40000 / TRIG_SWEEP_DIVISOR; ++k) {
            const double x = range.draw(g);
            mpfr_set_d(a, x, MPFR_RNDN);
            for (int f = 0; f < 3; ++f) {
                double hi, lo;
                if (!trigFastValue(FUNCTIONS[f], x, hi, lo))
                    continue;
                mpfrOf(FUNCTIONS[f], exact, a);
                mpfr_set_d(got, hi, MPFR_RNDN);
                mpfr_add_d(got, got, lo, MPFR_RNDN);
                mpfr_sub(got, got, exact, MPFR_RNDN);
                mpfr_div(got, got, exact, MPFR_RNDN);
                worst[f] = std::max(worst[f], std::fabs(mpfr_get_d(got, MPFR_RNDN)));
            }
        }
    mpfr_clears(a, exact, got, static_cast<mpfr_ptr>(nullptr));
    std::printf("largest relative error of the fast path: sin 2^%.2f, cos 2^%.2f, tan 2^%.2f\n",
                std::log2(worst[0]), std::log2(worst[1]), std::log2(worst[2]));
    EXPECT_LT(worst[0], SIN_COS_ERROR_BOUND / 4);
    EXPECT_LT(worst[1], SIN_COS_ERROR_BOUND / 4);
    EXPECT_LT(worst[2], TAN_ERROR_BOUND / 4);
}

} // namespace
