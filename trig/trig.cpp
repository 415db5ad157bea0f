#include "trig/trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "trig/trig_paths.h"
#include "trig/trig_tables.h"

// How it works. x = q * pi/2 + r with |r| <= pi/4 (about), q taken mod 4;
// then sin x, cos x and tan x are +-sin r, +-cos r, their quotient.
//
// The fast path reduces with integers: x = m * 2^e, and m times the bits of
// 2/pi that can reach the fraction (bits that would only add multiples of 4
// are skipped) gives x * 2/pi mod 4 exactly but for the truncated tail of 2/pi,
// which costs at most 2^-105 of a quadrant. The fraction becomes a
// double-double t, and r = t * pi/2. Near a multiple of pi/2 (|t| < 2^-30) the
// relative error of t is too large for the bound, and the plain path is used.
// Then r = a + h with a = i/64, |h| <= 1/128: sin and cos of a come from a
// table (hi + lo, from MPFR), sin h and cos h - 1 from short Taylor
// polynomials whose high-order terms are computed in double, where their
// rounding errors are far below the bound, and
//   sin r = S + (S (cos h - 1) + C sin h),  cos r = C + (C (cos h - 1) - S sin h)
// in double-double, with products made exact by Veltkamp splitting (no fused
// multiply-add: it would not exist, or round differently, elsewhere). Each
// step's error adds up to well below 2^-66 relative; the rounding test uses
// 2^-64 (tangent: 2^-63). If the interval value +- bound holds a rounding
// midpoint, the plain path decides.
//
// The plain path does it all in fixed point on 32-bit words, 128 fraction
// bits first: reduction with 2/pi to 94 bits beyond that, r = t * pi/2,
// Taylor series for sin r and cos r, long division for the tangent, each with
// a count of the units of 2^-128 it may be off by. When value +- error does not
// round to one double, it starts again with 256, 512 and then 1024 bits. Since
// sin, cos and tan of a nonzero double are never exactly a rounding midpoint,
// enough bits always decide; the known worst cases need about 2^-120.

namespace {

// ---------------------------------------------------------------------------
// Exact double-double building blocks.

struct DoubleDouble {
    double hi;
    double lo;
};

// |a| >= |b| (or a == 0): hi + lo == a + b exactly.
inline DoubleDouble fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Veltkamp's split: a == hi + lo, each with at most 26 significant bits, so
// their products are exact.
inline void split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a; // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// Dekker's product: hi + lo == a * b exactly.
inline DoubleDouble twoProduct(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DoubleDouble multiply(const DoubleDouble& a, const DoubleDouble& b) {
    DoubleDouble p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fastTwoSum(p.hi, p.lo);
}

// For sums without cancellation (|a + b| well above |a| and |b| / 4).
inline DoubleDouble add(const DoubleDouble& a, const DoubleDouble& b) {
    DoubleDouble s = twoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return fastTwoSum(s.hi, s.lo);
}

inline DoubleDouble negate(const DoubleDouble& a) {
    return {-a.hi, -a.lo};
}

inline DoubleDouble divide(const DoubleDouble& a, const DoubleDouble& b) {
    const double q1 = a.hi / b.hi;
    const DoubleDouble p = twoProduct(b.hi, q1);
    // a.hi - p.hi is exact: q1 * b.hi is within a rounding of a.hi.
    const double rest = (((a.hi - p.hi) - p.lo) + a.lo) - b.lo * q1;
    return fastTwoSum(q1, rest / b.hi);
}

// ---------------------------------------------------------------------------
// The argument as an integer: |x| = m * 2^e, m < 2^53.

struct Significand {
    uint64_t m;
    int e;
};

uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

bool isInfOrNan(double x) {
    return (bitsOf(x) >> 52 & 0x7ff) == 0x7ff;
}

// For a finite normal |x|, as every argument that reaches a reduction is.
Significand significandOf(double ax) {
    const uint64_t bits = bitsOf(ax);
    return {(bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52), int(bits >> 52) - 1075};
}

// 2^k for a normal result (-1022 <= k <= 1023): exact scaling without ldexp's
// call.
double powerOfTwo(int k) {
    const uint64_t bits = uint64_t(k + 1023) << 52;
    double p;
    std::memcpy(&p, &bits, sizeof p);
    return p;
}

int leadingZeros(uint32_t v) {
#if defined(__GNUC__)
    if (v != 0)
        return __builtin_clz(v);
#endif
    int n = 0;
    for (int step = 16; step > 0; step >>= 1)
        if ((v >> (32 - step)) == 0 && v != 0) {
            n += step;
            v <<= step;
        }
    return v == 0 ? 32 : n;
}

// 32 bits of 2/pi from bit k on (bit k has weight 2^-k); bits at k <= 0 are
// those of the integer part, 0.
uint32_t twoOverPiWord(int k) {
    const int pos = k - 1;
    if (pos <= -32)
        return 0;
    if (pos < 0)
        return TWO_OVER_PI_BITS[0] >> -pos;
    const int i = pos >> 5, s = pos & 31;
    if (s == 0)
        return TWO_OVER_PI_BITS[i];
    return (TWO_OVER_PI_BITS[i] << s) | (TWO_OVER_PI_BITS[i + 1] >> (32 - s));
}

constexpr int MAX_REDUCTION_WORDS = 40;

// |x| * 2/pi = q + t, q in 0..3 (mod 4), |t| <= 1/2: t as a signed fixed-point
// number of `words` little-endian 32-bit words, two's complement, whose
// lowest bit weighs 2^(2 - 32 words). t is below the exact value by less
// than 2^(55 - 32 words): the part of 2/pi past the window.
int reduceToQuadrant(const Significand& x, int words, uint32_t* t) {
    // The window starts at bit e - 1: m * 2^e * 2^-(e-2) and above are
    // multiples of 4.
    const int first = x.e - 1;
    uint32_t window[MAX_REDUCTION_WORDS];
    for (int j = 0; j < words; ++j)
        window[words - 1 - j] = twoOverPiWord(first + 32 * j);
    // t = m * window mod 2^(32 words).
    const uint64_t m0 = x.m & 0xffffffffu, m1 = x.m >> 32;
    uint64_t carry = 0;
    for (int j = 0; j < words; ++j) {
        const uint64_t v = m0 * window[j] + carry;
        t[j] = uint32_t(v);
        carry = v >> 32;
    }
    carry = 0;
    for (int j = 1; j < words; ++j) {
        const uint64_t v = uint64_t(t[j]) + m1 * window[j - 1] + carry;
        t[j] = uint32_t(v);
        carry = v >> 32;
    }
    // The nearest quadrant: the top two bits of t + 1/2.
    const int q = int((t[words - 1] + (uint32_t(1) << 29)) >> 30);
    t[words - 1] -= uint32_t(q) << 30;
    return q;
}

// Negates a two's complement number in place; returns whether it was negative.
bool takeMagnitude(uint32_t* t, int words) {
    if ((t[words - 1] >> 31) == 0)
        return false;
    uint64_t carry = 1;
    for (int j = 0; j < words; ++j) {
        const uint64_t v = uint64_t(uint32_t(~t[j])) + carry;
        t[j] = uint32_t(v);
        carry = v >> 32;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The fast path.

constexpr double QUARTER_PI = 0x1.921fb54442d18p-1;
constexpr int FAST_REDUCTION_WORDS = 5;
// Below this, reduction by three parts of pi/2 (k < 2^16); above, by the
// bits of 2/pi.
constexpr double CODY_WAITE_LIMIT = 0x1p15;
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;

// Taylor coefficients of sin h - h and cos h - 1 + h^2/2, nearest doubles.
constexpr double S3 = -1.0 / 6.0;
constexpr double S5 = 1.0 / 120.0;
constexpr double S7 = -1.0 / 5040.0;
constexpr double S9 = 1.0 / 362880.0;
constexpr double C4 = 1.0 / 24.0;
constexpr double C6 = -1.0 / 720.0;
constexpr double C8 = 1.0 / 40320.0;
constexpr double C10 = -1.0 / 3628800.0;

struct Reduced {
    int quadrant;
    DoubleDouble r;
};

// False when |t| < 2^-30: there the reduction's error is too large relative
// to r for the fast path's bound.
bool reduceFast(double ax, Reduced& out) {
    if (ax <= QUARTER_PI) {
        out = {0, {ax, 0.0}};
        return true;
    }
    if (ax < CODY_WAITE_LIMIT) {
        // x - k pi/2 with pi/2 in three parts: k HALF_PI_1 and k HALF_PI_2
        // are exact (k < 2^16, 33-bit parts), x - k HALF_PI_1 is exact
        // (Sterbenz), the second subtraction is made exact by twoSum; k
        // HALF_PI_3 rounds by k 2^-123 at most and the parts leave out 2^-122
        // of pi/2: below 2^-104 in all, 2^-74 of |r| >= 2^-30.
        const double k = double(int(ax * TWO_OVER_PI + 0.5));
        const DoubleDouble d = twoSum(ax - k * HALF_PI_1, -(k * HALF_PI_2));
        const DoubleDouble r = fastTwoSum(d.hi, d.lo - k * HALF_PI_3);
        if (std::fabs(r.hi) < 0x1p-30 * HALF_PI_HI)
            return false;
        out = {int(k) & 3, r};
        return true;
    }
    constexpr int W = FAST_REDUCTION_WORDS;
    uint32_t t[W] = {};
    const int q = reduceToQuadrant(significandOf(ax), W, t);
    const bool negative = takeMagnitude(t, W);
    int top = W - 1;
    while (top >= 0 && t[top] == 0)
        --top;
    // |t| < 2^-30 means the top word (weight 2^-30 .. 2^1) is zero.
    if (top < W - 1)
        return false;
    const int lz = leadingZeros(t[top]);
    // The 128 bits from the leading one: a (64) then b (64).
    const uint64_t w0 = t[top], w1 = t[top - 1], w2 = t[top - 2], w3 = t[top - 3];
    const uint64_t w4 = top >= 4 ? t[top - 4] : 0;
    uint64_t a = (w0 << 32 | w1) << lz;
    uint64_t b = (w2 << 32 | w3) << lz;
    if (lz > 0) {
        a |= w2 >> (32 - lz);
        b |= w4 >> (32 - lz);
    }
    // a's top bit weighs 2^scale.
    const int scale = 32 * (top + 1) - 1 - lz + (2 - 32 * W);
    // |t| >= 2^-30: both scalings stay normal and exact.
    const double hi = double(a >> 11) * powerOfTwo(scale - 52);
    const uint64_t rest = (a & 0x7ff) << 53 | b >> 11;
    const double lo = double(rest) * powerOfTwo(scale - 63 - 53);
    DoubleDouble tt = fastTwoSum(hi, lo);
    if (negative)
        tt = negate(tt);
    out = {q, multiply(tt, {HALF_PI_HI, HALF_PI_LO})};
    return true;
}

struct SinCos {
    DoubleDouble sine;
    DoubleDouble cosine;
};

// sin r and cos r; only those asked for are computed (the other is left 0).
SinCos sinCosReduced(const DoubleDouble& r, bool wantSine, bool wantCosine) {
    const bool negative = r.hi < 0;
    const double rh = negative ? -r.hi : r.hi;
    const double rl = negative ? -r.lo : r.lo;
    // The nearest i/64, from 128 rh (exact) rounded down: rh lies in
    // [(2i - 1)/128, (2i + 1)/128), so rh - i/64 is exact (Sterbenz, or i == 0).
    const int i = (int(rh * 128.0) + 1) >> 1;
    const DoubleDouble h = twoSum(rh - i * 0x1p-6, rl);
    const double hh = h.hi, hl = h.lo;
    const double h2 = hh * hh;

    // sin h = h + h^3 S(h^2); the low part's share of the cube is -h^2 hl / 2.
    const double sinTail = hh * h2 * (S3 + h2 * (S5 + h2 * (S7 + h2 * S9))) - 0.5 * h2 * hl;
    const DoubleDouble sinH = fastTwoSum(hh, hl + sinTail);
    // cos h - 1 = -h^2/2 + h^4 C(h^2), h^2 to double-double.
    DoubleDouble square = twoProduct(hh, hh);
    square.lo += 2.0 * hh * hl;
    const double cosTail = h2 * h2 * (C4 + h2 * (C6 + h2 * (C8 + h2 * C10)));
    const DoubleDouble cosHm1 = fastTwoSum(-0.5 * square.hi, -0.5 * square.lo + cosTail);

    SinCos out = {{0.0, 0.0}, {0.0, 0.0}};
    if (i == 0) {
        out.sine = sinH;
        out.cosine = add({1.0, 0.0}, cosHm1);
        if (negative)
            out.sine = negate(out.sine);
        return out;
    }
    const double sHi = SIN_TABLE[i][0], sLo = SIN_TABLE[i][1];
    const double cHi = COS_TABLE[i][0], cLo = COS_TABLE[i][1];
    // sin r = S + C h + S (cos h - 1) + C (sin h - h): the two large
    // products exact, the rest (each below 2^-60 of the result) in double.
    // cos r = C - S h + C (cos h - 1) - S (sin h - h) alike.
    if (wantSine) {
        const DoubleDouble p = twoProduct(cHi, hh);
        const DoubleDouble q = twoProduct(sHi, cosHm1.hi);
        // |S| >= |C h| for i >= 1, and |S + C h| >= |S (cos h - 1)|.
        const DoubleDouble a = fastTwoSum(sHi, p.hi);
        const DoubleDouble b = fastTwoSum(a.hi, q.hi);
        const double small = sLo + p.lo + q.lo + a.lo + b.lo + cHi * hl + cLo * hh + cHi * sinTail +
                             cLo * sinTail + sHi * cosHm1.lo + sLo * cosHm1.hi;
        out.sine = fastTwoSum(b.hi, small);
    }
    if (wantCosine) {
        const DoubleDouble p = twoProduct(sHi, hh);
        const DoubleDouble q = twoProduct(cHi, cosHm1.hi);
        const DoubleDouble a = fastTwoSum(cHi, -p.hi);
        const DoubleDouble b = fastTwoSum(a.hi, q.hi);
        const double small = cLo - p.lo + q.lo + a.lo + b.lo - sHi * hl - sLo * hh - sHi * sinTail -
                             sLo * sinTail + cHi * cosHm1.lo + cLo * cosHm1.hi;
        out.cosine = fastTwoSum(b.hi, small);
    }
    if (negative)
        out.sine = negate(out.sine);
    return out;
}

// sin x, cos x or tan x for x = q pi/2 + r, |x| taken.
DoubleDouble fromQuadrant(TrigFunction f, int q, const SinCos& sc) {
    switch (f) {
    case TrigFunction::Sin:
        return q == 0 ? sc.sine : q == 1 ? sc.cosine : q == 2 ? negate(sc.sine) : negate(sc.cosine);
    case TrigFunction::Cos:
        return q == 0 ? sc.cosine : q == 1 ? negate(sc.sine) : q == 2 ? negate(sc.cosine) : sc.sine;
    case TrigFunction::Tan:
        break;
    }
    return (q & 1) == 0 ? divide(sc.sine, sc.cosine) : negate(divide(sc.cosine, sc.sine));
}

// Rounds y when every value within bound * |y| of it rounds the same way.
bool roundIfDecided(const DoubleDouble& y, double bound, double& result) {
    const double e = std::fabs(y.hi) * bound;
    const double below = y.hi + (y.lo - e);
    const double above = y.hi + (y.lo + e);
    if (below != above)
        return false;
    result = below;
    return true;
}

double errorBound(TrigFunction f) {
    return f == TrigFunction::Tan ? TAN_ERROR_BOUND : SIN_COS_ERROR_BOUND;
}

// The arguments every function answers without any reduction: NaN,
// infinities, and |x| so small that x (sin, tan) or 1 (cos) is the nearest
// double. sin x = x (1 - x^2/6 ...) and x^2/6 < 2^-54.5 below 2^-26, less
// than half an ulp of x; tan x - x ~ x^3/3 and 1 - cos x ~ x^2/2 need 2^-27.
bool trivialCase(TrigFunction f, double x, double& result) {
    const double ax = std::fabs(x);
    if (isInfOrNan(x)) {
        result = x - x;
        return true;
    }
    if (ax < (f == TrigFunction::Sin ? 0x1p-26 : 0x1p-27)) {
        result = f == TrigFunction::Cos ? 1.0 : x;
        return true;
    }
    return false;
}

double applySign(TrigFunction f, double x, double y) {
    return f != TrigFunction::Cos && x < 0 ? -y : y;
}

// ---------------------------------------------------------------------------
// The plain path: fixed point on 32-bit words.

constexpr int MAX_FRACTION_WORDS = 32;
constexpr int INTEGER_WORDS = 2;
constexpr int FIXED_WORDS = MAX_FRACTION_WORDS + INTEGER_WORDS;

// A non-negative number: `n` fraction words then INTEGER_WORDS integer words,
// little-endian; the lowest bit (a "unit") weighs 2^(-32 n).
struct Fixed {
    uint32_t w[FIXED_WORDS];
};

Fixed zeroFixed() {
    Fixed a;
    for (uint32_t& v : a.w)
        v = 0;
    return a;
}

bool isZero(const Fixed& a, int n) {
    for (int j = 0; j < n + INTEGER_WORDS; ++j)
        if (a.w[j] != 0)
            return false;
    return true;
}

int compare(const Fixed& a, const Fixed& b, int n) {
    for (int j = n + INTEGER_WORDS - 1; j >= 0; --j)
        if (a.w[j] != b.w[j])
            return a.w[j] < b.w[j] ? -1 : 1;
    return 0;
}

Fixed addFixed(const Fixed& a, const Fixed& b, int n) {
    Fixed s = zeroFixed();
    uint64_t carry = 0;
    for (int j = 0; j < n + INTEGER_WORDS; ++j) {
        const uint64_t v = uint64_t(a.w[j]) + b.w[j] + carry;
        s.w[j] = uint32_t(v);
        carry = v >> 32;
    }
    return s;
}

// a - b for a >= b.
Fixed subtractFixed(const Fixed& a, const Fixed& b, int n) {
    Fixed d = zeroFixed();
    uint64_t borrow = 0;
    for (int j = 0; j < n + INTEGER_WORDS; ++j) {
        const uint64_t v = uint64_t(a.w[j]) - b.w[j] - borrow;
        d.w[j] = uint32_t(v);
        borrow = (v >> 32) & 1;
    }
    return d;
}

// a * b, truncated: below the exact product by less than one unit.
Fixed multiplyFixed(const Fixed& a, const Fixed& b, int n) {
    const int len = n + INTEGER_WORDS;
    uint32_t product[2 * FIXED_WORDS] = {};
    for (int i = 0; i < len; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < len; ++j) {
            const uint64_t v = uint64_t(a.w[i]) * b.w[j] + product[i + j] + carry;
            product[i + j] = uint32_t(v);
            carry = v >> 32;
        }
        product[i + len] = uint32_t(carry);
    }
    Fixed p = zeroFixed();
    for (int j = 0; j < len; ++j)
        p.w[j] = product[j + n];
    return p;
}

// a / d, truncated.
Fixed divideSmall(const Fixed& a, uint32_t d, int n) {
    Fixed q = zeroFixed();
    uint64_t rest = 0;
    for (int j = n + INTEGER_WORDS - 1; j >= 0; --j) {
        const uint64_t v = rest << 32 | a.w[j];
        q.w[j] = uint32_t(v / d);
        rest = v % d;
    }
    return q;
}

// a / b for b > 0, truncated, by binary long division.
Fixed divideFixed(const Fixed& a, const Fixed& b, int n) {
    const int len = n + INTEGER_WORDS;
    Fixed q = zeroFixed();
    // rest < 2b < 2^(32 len + 1): one more word than b.
    uint32_t rest[FIXED_WORDS + 1] = {};
    uint32_t divisor[FIXED_WORDS + 1] = {};
    for (int j = 0; j < len; ++j)
        divisor[j] = b.w[j];
    // The dividend is a shifted up by n words: its bits from the top, the
    // first len + n words of which are a's, the rest zero.
    const int dividendBits = 32 * (len + n);
    for (int bit = dividendBits - 1; bit >= 0; --bit) {
        const int aBit = bit - 32 * n;
        const uint32_t in = aBit >= 0 ? (a.w[aBit >> 5] >> (aBit & 31)) & 1 : 0;
        for (int j = len; j > 0; --j)
            rest[j] = rest[j] << 1 | rest[j - 1] >> 31;
        rest[0] = rest[0] << 1 | in;
        bool greater = true;
        for (int j = len; j >= 0; --j)
            if (rest[j] != divisor[j]) {
                greater = rest[j] > divisor[j];
                break;
            }
        if (greater) {
            uint64_t borrow = 0;
            for (int j = 0; j <= len; ++j) {
                const uint64_t v = uint64_t(rest[j]) - divisor[j] - borrow;
                rest[j] = uint32_t(v);
                borrow = (v >> 32) & 1;
            }
            if (bit < 32 * len)
                q.w[bit >> 5] |= uint32_t(1) << (bit & 31);
        }
    }
    return q;
}

// The nearest double to a (ties to even).
double nearestDouble(const Fixed& a, int n) {
    int top = n + INTEGER_WORDS - 1;
    while (top >= 0 && a.w[top] == 0)
        --top;
    if (top < 0)
        return 0.0;
    const int high = 32 * top + 31 - leadingZeros(a.w[top]); // the leading bit
    auto bit = [&](int k) -> uint64_t { return k < 0 ? 0 : (a.w[k >> 5] >> (k & 31)) & 1; };
    uint64_t m = 0;
    for (int k = high; k > high - 53; --k)
        m = m << 1 | bit(k);
    const int low = high - 52; // weight of m's last bit, in units
    bool sticky = false;
    for (int k = low - 2; k >= 0 && !sticky; --k)
        sticky = bit(k) != 0;
    if (bit(low - 1) != 0 && (sticky || (m & 1) != 0))
        ++m; // 2^53 still converts exactly
    return std::ldexp(double(m), low - 32 * n);
}

Fixed fixedFromWords(const uint32_t* mostSignificantFirst, int integerWords, int n) {
    // Words of a number with `integerWords` integer words, most significant
    // first, truncated to n fraction words.
    Fixed a = zeroFixed();
    for (int j = 0; j < integerWords + n; ++j) {
        const int index = n - 1 - j + integerWords; // from the top word down
        a.w[index] = mostSignificantFirst[j];
    }
    return a;
}

// An exact double in [2^-80, 1) as a fixed-point number (n >= 3 holds it).
Fixed fixedFromDouble(double ax, int n) {
    const Significand s = significandOf(ax);
    Fixed a = zeroFixed();
    const int shift = s.e + 32 * n; // m's lowest bit position in units
    for (int k = 0; k < 53; ++k)
        if ((s.m >> k) & 1) {
            const int pos = shift + k;
            a.w[pos >> 5] |= uint32_t(1) << (pos & 31);
        }
    return a;
}

struct SignedFixed {
    bool negative;
    Fixed value;
    double error; // units it may be off by
};

// sin r and cos r for 0 <= r < 1 by their Taylor series; only those asked
// for.
void sinCosSeries(const Fixed& r, int n, bool wantSine, bool wantCosine, Fixed& sine, Fixed& cosine,
                  double& seriesError) {
    const Fixed r2 = multiplyFixed(r, r, n);
    Fixed sinTerms[2] = {r, zeroFixed()}; // positive, negative terms
    Fixed cosTerms[2] = {zeroFixed(), zeroFixed()};
    cosTerms[0].w[n] = 1; // 1
    Fixed sinTerm = wantSine ? r : zeroFixed();
    Fixed cosTerm = wantCosine ? cosTerms[0] : zeroFixed();
    int terms = 0;
    for (uint32_t k = 1; !(isZero(sinTerm, n) && isZero(cosTerm, n)); k += 2) {
        // cos: term_k+1 = term_k-1 r^2 / (k (k+1)); sin: term_k+2 = term_k r^2 / ((k+1)(k+2)).
        if (!isZero(cosTerm, n))
            cosTerm = divideSmall(multiplyFixed(cosTerm, r2, n), k * (k + 1), n);
        if (!isZero(sinTerm, n))
            sinTerm = divideSmall(multiplyFixed(sinTerm, r2, n), (k + 1) * (k + 2), n);
        const int sign = ((k + 1) / 2) % 2; // 1 for the negative terms
        cosTerms[sign] = addFixed(cosTerms[sign], cosTerm, n);
        sinTerms[sign] = addFixed(sinTerms[sign], sinTerm, n);
        ++terms;
    }
    sine = subtractFixed(sinTerms[0], sinTerms[1], n);
    cosine = subtractFixed(cosTerms[0], cosTerms[1], n);
    // Each term: a truncated product and quotient, and the error it carries
    // from the one before (smaller by r^2 / 2 at least); the tail left out is
    // below a unit.
    seriesError = 4.0 * terms + 4.0;
}

// The plain path at n fraction words; false when value +- error does not
// round to a single double.
bool plainAt(TrigFunction f, double ax, int n, double& result) {
    Fixed r;
    double rError;
    int q = 0;
    bool rNegative = false;
    if (ax <= QUARTER_PI) {
        r = fixedFromDouble(ax, n);
        rError = 0.0;
    } else {
        // Three words beyond n: t to 32 n + 94 bits, its 2/pi tail below
        // 2^(55 - 32 (n + 3)), far below a unit.
        const int words = n + 3;
        uint32_t t[MAX_REDUCTION_WORDS] = {};
        q = reduceToQuadrant(significandOf(ax), words, t);
        rNegative = takeMagnitude(t, words);
        // Down to n fraction words: drop the 94 extra bits (truncation, one
        // unit) keeping t < 1/2 in the integer words' range.
        Fixed tf = zeroFixed();
        for (int j = 0; j < n + INTEGER_WORDS; ++j) {
            // unit bit j*32 of tf is bit j*32 + 94 of t.
            const int from = 32 * j + 94;
            const int word = from >> 5, shift = from & 31;
            uint64_t v = word < words ? t[word] : 0;
            if (word + 1 < words)
                v |= uint64_t(t[word + 1]) << 32;
            tf.w[j] = uint32_t(v >> shift);
        }
        const Fixed halfPi = fixedFromWords(HALF_PI_BITS, 1, n);
        // halfPi is 2^-(32 n) short of pi/2 at most, t 2 units; the product
        // truncates once more: 0.5 + 1.58 * 2 + 1 units.
        r = multiplyFixed(tf, halfPi, n);
        rError = 5.0;
    }
    const bool odd = (q & 1) != 0;
    const bool wantSine = f == TrigFunction::Tan || (f == TrigFunction::Sin) != odd;
    const bool wantCosine = f == TrigFunction::Tan || (f == TrigFunction::Sin) == odd;
    Fixed sine, cosine;
    double seriesError;
    sinCosSeries(r, n, wantSine, wantCosine, sine, cosine, seriesError);
    // |sin' r| and |cos' r| <= 1: r's error carries over unit for unit.
    const double scError = rError + seriesError;

    SignedFixed y;
    if (f == TrigFunction::Tan) {
        // tan x = sin r / cos r (q even) or -cos r / sin r (q odd).
        const Fixed& num = (q & 1) == 0 ? sine : cosine;
        const Fixed& den = (q & 1) == 0 ? cosine : sine;
        const double unit = std::ldexp(1.0, -32 * n);
        const double denominator = nearestDouble(den, n) - 2.0 * scError * unit;
        if (!(denominator > 0.0))
            return false;
        const double quotient = nearestDouble(num, n) / denominator;
        y.value = divideFixed(num, den, n);
        y.negative = rNegative != ((q & 1) == 1);
        y.error = 2.0 * (scError * (1.0 + quotient) / denominator) + 2.0;
    } else {
        const bool useSine = (f == TrigFunction::Sin) == ((q & 1) == 0);
        y.value = useSine ? sine : cosine;
        const bool flip = f == TrigFunction::Sin ? q >= 2 : (q == 1 || q == 2);
        y.negative = (useSine && rNegative) != flip;
        y.error = scError;
    }
    result = y.negative ? -nearestDouble(y.value, n) : nearestDouble(y.value, n);
    if (!(y.error < 1e15))
        return false;
    Fixed errorUnits = zeroFixed();
    const uint64_t units = uint64_t(y.error) + 1;
    errorUnits.w[0] = uint32_t(units);
    errorUnits.w[1] = uint32_t(units >> 32);
    if (compare(y.value, errorUnits, n) <= 0)
        return false;
    const double below = nearestDouble(subtractFixed(y.value, errorUnits, n), n);
    const double above = nearestDouble(addFixed(y.value, errorUnits, n), n);
    if (below != above)
        return false;
    result = y.negative ? -below : below;
    return true;
}

double plain(TrigFunction f, double x) {
    double result = 0.0;
    if (trivialCase(f, x, result))
        return result;
    const double ax = std::fabs(x);
    for (int n = 4; n <= MAX_FRACTION_WORDS; n *= 2)
        if (plainAt(f, ax, n, result))
            return applySign(f, x, result);
    // Not reached for any double: 1024 bits decide every one by far. The
    // nearest double to the most precise value stands in.
    return applySign(f, x, result);
}

// For arguments past trivialCase.
bool fastValue(TrigFunction f, double x, DoubleDouble& y) {
    Reduced reduced;
    if (!reduceFast(std::fabs(x), reduced))
        return false;
    // sin x needs sin r for even quadrants, cos r for odd; cos x the other
    // way; tan x both.
    const bool odd = (reduced.quadrant & 1) != 0;
    const bool wantSine = f == TrigFunction::Tan || (f == TrigFunction::Sin) != odd;
    const bool wantCosine = f == TrigFunction::Tan || (f == TrigFunction::Sin) == odd;
    y = fromQuadrant(f, reduced.quadrant, sinCosReduced(reduced.r, wantSine, wantCosine));
    if (f != TrigFunction::Cos && x < 0)
        y = negate(y);
    return true;
}

bool fastDecided(TrigFunction f, double x, double& result) {
    DoubleDouble y;
    return fastValue(f, x, y) && roundIfDecided(y, errorBound(f), result);
}

double fast(TrigFunction f, double x) {
    double result;
    if (trivialCase(f, x, result) || fastDecided(f, x, result))
        return result;
    return plain(f, x);
}

} // namespace

bool trigFastValue(TrigFunction f, double x, double& hi, double& lo) {
    double trivial;
    DoubleDouble y;
    if (trivialCase(f, x, trivial) || !fastValue(f, x, y))
        return false;
    hi = y.hi;
    lo = y.lo;
    return true;
}

bool trigFastPath(TrigFunction f, double x, double& result) {
    double trivial;
    return !trivialCase(f, x, trivial) && fastDecided(f, x, result);
}

double roundedSinPlain(double x) {
    return plain(TrigFunction::Sin, x);
}

double roundedCosPlain(double x) {
    return plain(TrigFunction::Cos, x);
}

double roundedTanPlain(double x) {
    return plain(TrigFunction::Tan, x);
}

double roundedSin(double x) {
    return fast(TrigFunction::Sin, x);
}

double roundedCos(double x) {
    return fast(TrigFunction::Cos, x);
}

double roundedTan(double x) {
    return fast(TrigFunction::Tan, x);
}

void roundedSincos(double x, double& sine, double& cosine) {
    if (isInfOrNan(x) || std::fabs(x) < 0x1p-26) {
        sine = roundedSin(x);
        cosine = roundedCos(x);
        return;
    }
    Reduced reduced;
    if (!reduceFast(std::fabs(x), reduced)) {
        sine = plain(TrigFunction::Sin, x);
        cosine = plain(TrigFunction::Cos, x);
        return;
    }
    const SinCos sc = sinCosReduced(reduced.r, true, true);
    const int q = reduced.quadrant;
    DoubleDouble s = fromQuadrant(TrigFunction::Sin, q, sc);
    if (x < 0)
        s = negate(s);
    if (!roundIfDecided(s, SIN_COS_ERROR_BOUND, sine))
        sine = plain(TrigFunction::Sin, x);
    if (!roundIfDecided(fromQuadrant(TrigFunction::Cos, q, sc), SIN_COS_ERROR_BOUND, cosine))
        cosine = plain(TrigFunction::Cos, x);
}
