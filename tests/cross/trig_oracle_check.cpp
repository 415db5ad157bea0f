// Checks the trigonometry built for this machine against MPFR's values
// written on another (trig_oracle_cases): every case through the fast form
// and sincos, the edge and midpoint cases and every 16th random one through
// the plain form too, and every midpoint case must leave the fast path.
//   trig_oracle_check < cases
// Prints the counts, or the first ten differences, and exits non-zero on any.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "trig_calls.h"

namespace {

double fromBits(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool parseFunction(const char* name, TrigFunction& f) {
    for (TrigFunction candidate : FUNCTIONS)
        if (std::strcmp(name, nameOf(candidate)) == 0) {
            f = candidate;
            return true;
        }
    return false;
}

} // namespace

int main() {
    char kind[16], name[8];
    uint64_t xBits, expectedBits;
    long cases = 0, plainChecked = 0, midpoints = 0, wrong = 0, line = 0;
    const auto report = [&](const std::string& what) {
        if (++wrong <= 10)
            std::printf("line %ld: %s\n", line, what.c_str());
    };
    while (std::scanf("%15s %7s %" SCNx64 " %" SCNx64, kind, name, &xBits, &expectedBits) == 4) {
        ++line;
        TrigFunction f;
        const std::string k = kind;
        if (!parseFunction(name, f) || (k != "edge" && k != "random" && k != "midpoint")) {
            report("unreadable case");
            break;
        }
        const double x = fromBits(xBits), expected = fromBits(expectedBits);
        const std::string call = std::string(name) + "(" + hex(x) + ")";
        ++cases;
        const double got = roundedOf(f, x);
        if (!sameDouble(got, expected))
            report(call + " = " + hex(got) + ", MPFR " + hex(expected));
        double s, c;
        roundedSincos(x, s, c);
        const double fromSincos = f == TrigFunction::Sin ? s : c;
        if (f != TrigFunction::Tan && !sameDouble(fromSincos, expected))
            report("sincos gives " + call + " = " + hex(fromSincos) + ", MPFR " + hex(expected));
        if (k != "random" || cases % 16 == 0) {
            ++plainChecked;
            const double plain = plainOf(f, x);
            if (!sameDouble(plain, expected))
                report("plain " + call + " = " + hex(plain) + ", MPFR " + hex(expected));
        }
        if (k == "midpoint") {
            ++midpoints;
            double fast;
            if (trigFastPath(f, x, fast))
                report(call + " is within 2^-16 ulp of a midpoint but the fast path decided it");
        }
    }
    if (!std::feof(stdin) && wrong == 0)
        report("unreadable case");
    std::printf("%ld cases (%ld through the plain form too, %ld near a midpoint): %s\n", cases,
                plainChecked, midpoints, wrong == 0 ? "all match MPFR" : "DIFFERENCES");
    return wrong == 0 && cases > 0 && midpoints > 0 ? 0 : 1;
}
