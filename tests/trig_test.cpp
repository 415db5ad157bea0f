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

#include "sim/trig.h"
#include "sim/trig_paths.h"

namespace {

const TrigFunction FUNCTIONS[] = {TrigFunction::Sin, TrigFunction::Cos, TrigFunction::Tan};

const char* nameOf(TrigFunction f) {
    return f == TrigFunction::Sin ? "sin" : f == TrigFunction::Cos ? "cos" : "tan";
}

int mpfrOf(TrigFunction f, mpfr_t y, const mpfr_t x) {
    return f == TrigFunction::Sin   ? mpfr_sin(y, x, MPFR_RNDN)
           : f == TrigFunction::Cos ? mpfr_cos(y, x, MPFR_RNDN)
                                    : mpfr_tan(y, x, MPFR_RNDN);
}

// MPFR's correctly rounded binary64 result, subnormals included.
double oracle(TrigFunction f, double x) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t a, y;
    mpfr_init2(a, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    const int ternary = mpfrOf(f, y, a);
    mpfr_subnormalize(y, ternary, MPFR_RNDN);
    const double result = mpfr_get_d(y, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(y);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
}

// How far the exact value lies from the nearest rounding midpoint, in ulps of
// the result (0 to 1/2), from 160 bits.
double distanceToMidpoint(TrigFunction f, double x) {
    mpfr_t a, y, gap;
    mpfr_inits2(160, y, gap, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfrOf(f, y, a);
    const double nearest = mpfr_get_d(y, MPFR_RNDN);
    // |y - nearest| / ulp is in [0, 1/2]; the midpoint is at 1/2.
    mpfr_sub_d(gap, y, nearest, MPFR_RNDN);
    const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
    const double offset = std::fabs(mpfr_get_d(gap, MPFR_RNDN)) / ulp;
    mpfr_clears(a, y, gap, static_cast<mpfr_ptr>(nullptr));
    return std::fabs(0.5 - offset);
}

double roundedOf(TrigFunction f, double x) {
    return f == TrigFunction::Sin   ? roundedSin(x)
           : f == TrigFunction::Cos ? roundedCos(x)
                                    : roundedTan(x);
}

double plainOf(TrigFunction f, double x) {
    return f == TrigFunction::Sin   ? roundedSinPlain(x)
           : f == TrigFunction::Cos ? roundedCosPlain(x)
                                    : roundedTanPlain(x);
}

// Same bits (every NaN is a NaN).
bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string hex(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

struct Range {
    std::string name;
    std::function<double(std::mt19937_64&)> draw;
};

double uniformIn(std::mt19937_64& g, double bound) {
    return std::uniform_real_distribution<double>(-bound, bound)(g);
}

// Random sign, significand and exponent, subnormals up to the largest double.
double anyFinite(std::mt19937_64& g) {
    uint64_t bits = g() & 0x800fffffffffffffull;
    bits |= uint64_t(std::uniform_int_distribution<int>(0, 2046)(g)) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

const std::vector<Range>& ranges() {
    static const std::vector<Range> all = {
        {"|x| < pi/4", [](std::mt19937_64& g) { return uniformIn(g, 0.7853981633974483); }},
        {"|x| < 2pi", [](std::mt19937_64& g) { return uniformIn(g, 6.283185307179586); }},
        {"|x| < 1e3", [](std::mt19937_64& g) { return uniformIn(g, 1e3); }},
        {"|x| < 1e6", [](std::mt19937_64& g) { return uniformIn(g, 1e6); }},
        {"every exponent", anyFinite},
    };
    return all;
}

// A fault that misrounds one argument in a thousand anywhere in a range
// fails this with near certainty (1 - e^-40); rarer misroundings near
// rounding midpoints are the midpoint test's to find.
constexpr int ARGUMENTS_PER_RANGE = 40000;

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
    std::mt19937_64 g(1311);
    int found = 0;
    for (const Range& range : ranges())
        for (int k = 0; k < 60000; ++k) {
            const double x = range.draw(g);
            for (TrigFunction f : FUNCTIONS) {
                if (!(distanceToMidpoint(f, x) < 0x1p-16))
                    continue;
                ++found;
                double fastResult;
                EXPECT_FALSE(trigFastPath(f, x, fastResult))
                    << nameOf(f) << "(" << hex(x) << ") is within 2^-16 ulp of a midpoint";
                EXPECT_TRUE(sameDouble(roundedOf(f, x), oracle(f, x)))
                    << nameOf(f) << "(" << hex(x) << ")";
                EXPECT_TRUE(sameDouble(plainOf(f, x), oracle(f, x)))
                    << nameOf(f) << "(" << hex(x) << ")";
            }
        }
    std::printf("%d arguments within 2^-16 ulp of a midpoint\n", found);
    // The scan is seeded: it finds the same ones every run, and there are some.
    EXPECT_GT(found, 0);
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
    const double largest = std::numeric_limits<double>::max();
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
    // Boundaries of the shortcuts and of the table, the largest doubles, the
    // doubles nearest multiples of pi/2 (the reduced argument all but
    // cancels), one of the doubles closest to a multiple of pi/2 there is.
    const double halfPi = 1.5707963267948966;
    const std::vector<double> edges = {0x1p-27,
                                       0x1p-26,
                                       0x1p-7,
                                       0x1.8p-7,
                                       0x1.921fb54442d18p-1,
                                       halfPi,
                                       3.141592653589793,
                                       4.71238898038469,
                                       6.283185307179586,
                                       largest,
                                       0x1p1023,
                                       0x1p-1022 * 3,
                                       6381956970095103.0 * 0x1p797,
                                       halfPi * 0x1p30,
                                       1e22,
                                       710.0 * halfPi};
    for (double e : edges)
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
        for (int k = 0; k < 40000; ++k) {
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
