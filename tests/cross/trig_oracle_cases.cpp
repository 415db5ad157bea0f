// Writes the trigonometry's cases for a machine without MPFR: one line per
// (function, argument) with MPFR's correctly rounded result, each double as
// the hexadecimal of its bits, which read the same on every byte order.
//   trig_oracle_cases PER_RANGE > cases
// "edge": the special values and the paths' boundaries, each with its
// neighbours and signs; "random": PER_RANGE seeded arguments in each range;
// "midpoint": those of the trigonometry test's seeded scan whose exact value
// lies within 2^-16 ulp of a rounding midpoint (the fast path must decline).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "trig_oracle.h"

namespace {

uint64_t bitsOf(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

void write(const char* kind, TrigFunction f, double x) {
    std::printf("%s %s %016" PRIx64 " %016" PRIx64 "\n", kind, nameOf(f), bitsOf(x),
                bitsOf(oracle(f, x)));
}

} // namespace

int main(int argc, char** argv) {
    const int perRange = argc == 2 ? std::atoi(argv[1]) : 0;
    if (perRange <= 0) {
        std::fprintf(stderr, "usage: trig_oracle_cases PER_RANGE > cases\n");
        return 2;
    }
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> edges = {0.0,
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::min(),
                                 inf,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 1.31,
                                 1.7400000000000002};
    for (double e : edgeArguments())
        for (double x : {std::nextafter(e, 0.0), e, std::nextafter(e, inf)})
            edges.push_back(x);
    for (double x : edges)
        for (double signed_ : {x, -x})
            for (TrigFunction f : FUNCTIONS)
                write("edge", f, signed_);

    std::mt19937_64 g(20261216);
    for (const Range& range : ranges())
        for (int k = 0; k < perRange; ++k) {
            const double x = range.draw(g);
            for (TrigFunction f : FUNCTIONS)
                write("random", f, x);
        }

    for (const TrigCase& c : nearMidpointCases(60000))
        write("midpoint", c.f, c.x);
    return 0;
}
