/*
 * Computes reference values with MPFR and supplies the arguments to try them on. oracle() gives
 * the correctly rounded double, while distanceToMidpoint() works at higher precision to see how
 * hard an argument is to round. nearMidpointCases() draws from ranges() and keeps the pairs that
 * the distance marks as hard.
 */
#include "trig_oracle.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

int mpfrOf(TrigFunction f, mpfr_t y, const mpfr_t x) {
    return f == TrigFunction::Sin   ? mpfr_sin(y, x, MPFR_RNDN)
           : f == TrigFunction::Cos ? mpfr_cos(y, x, MPFR_RNDN)
                                    : mpfr_tan(y, x, MPFR_RNDN);
}

double oracle(TrigFunction f, double x) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    // MPFR significands lie in [1/2, 1), so the smallest subnormal, 2^-1074, has exponent -1073,
    // and doubles stay below 2^1024. mpfr_subnormalize relies on this range.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t a, y;
    mpfr_init2(a, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    const int ternary = mpfrOf(f, y, a);
    // A subnormal result has fewer than 53 bits and is rounded a second time here. The ternary
    // tells which way the first rounding went, so the two together still give one correct
    // rounding.
    mpfr_subnormalize(y, ternary, MPFR_RNDN);
    const double result = mpfr_get_d(y, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(y);
    // The exponent range is MPFR's own state, not the variables', so later MPFR work would inherit
    // the narrow one.
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
}

double distanceToMidpoint(TrigFunction f, double x) {
    mpfr_t a, y, gap;
    mpfr_inits2(160, y, gap, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(a, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfrOf(f, y, a);
    const double nearest = mpfr_get_d(y, MPFR_RNDN);
    // |y - nearest| / ulp is in [0, 1/2]; the midpoint is at 1/2.
    mpfr_sub_d(gap, y, nearest, MPFR_RNDN);
    // The step from |nearest| to the next double up; for 1.0 it is 2^-52.
    const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
    const double offset = std::fabs(mpfr_get_d(gap, MPFR_RNDN)) / ulp;
    mpfr_clears(a, y, gap, static_cast<mpfr_ptr>(nullptr));
    return std::fabs(0.5 - offset);
}

namespace {

double uniformIn(std::mt19937_64& g, double bound) {
    return std::uniform_real_distribution<double>(-bound, bound)(g);
}

// Random sign, significand and exponent, subnormals up to the largest double.
double anyFinite(std::mt19937_64& g) {
    // Keeps the sign and the 52 significand bits and clears the exponent field. The exponent drawn
    // next stops at 2046 because 2047 would make an infinity or a NaN; 0 gives subnormals and
    // zeros.
    uint64_t bits = g() & 0x800fffffffffffffull;
    bits |= uint64_t(std::uniform_int_distribution<int>(0, 2046)(g)) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

} // namespace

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

const std::vector<double>& edgeArguments() {
    const double halfPi = 1.5707963267948966;
    static const std::vector<double> edges = {0x1p-27,
                                              0x1p-26,
                                              0x1p-7,
                                              0x1.8p-7,
                                              0x1.921fb54442d18p-1,
                                              halfPi,
                                              3.141592653589793,
                                              4.71238898038469,
                                              6.283185307179586,
                                              std::numeric_limits<double>::max(),
                                              0x1p1023,
                                              0x1p-1022 * 3,
                                              6381956970095103.0 * 0x1p797,
                                              halfPi * 0x1p30,
                                              1e22,
                                              710.0 * halfPi};
    return edges;
}

std::vector<TrigCase> nearMidpointCases(int perRange) {
    // One generator runs through the ranges in turn, so changing perRange or their order changes
    // what later ranges draw.
    std::mt19937_64 g(1311);
    std::vector<TrigCase> found;
    for (const Range& range : ranges())
        for (int k = 0; k < perRange; ++k) {
            const double x = range.draw(g);
            for (TrigFunction f : FUNCTIONS)
                if (distanceToMidpoint(f, x) < 0x1p-16)
                    found.push_back({f, x});
        }
    return found;
}
