#include "sim/settle_simd.h"

#include "sim/constants.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STRANDIX_X86 1
#endif

namespace {

#ifdef STRANDIX_X86

// Eight nodes are 24 doubles in three registers, x y z interleaved: the y
// lanes of the three are these, and bit 3n + 1 of a 24-bit mask is node n's y.
constexpr unsigned Y_LANES[3] = {0x92, 0x24, 0x49};
constexpr unsigned Y_BITS = Y_LANES[0] | Y_LANES[1] << 8 | Y_LANES[2] << 16;

__attribute__((target("avx512f"))) int settleAvx512(Vec3* pos, Vec3* prev, Vec3* vel, int count) {
    const __m512d floorY = _mm512_set1_pd(FLOOR_Y);
    const __m512d damping = _mm512_set1_pd(DAMPING);
    const __m512d friction = _mm512_set1_pd(FLOOR_FRICTION);
    int n = 0;
    for (; n + 8 <= count; n += 8) {
        double* p = reinterpret_cast<double*>(pos + n);
        double* pp = reinterpret_cast<double*>(prev + n);
        double* v = reinterpret_cast<double*>(vel + n);
        __m512d position[3], velocity[3];
        unsigned onFloor = 0;
        for (int k = 0; k < 3; ++k) {
            position[k] = _mm512_loadu_pd(p + 8 * k);
            velocity[k] = _mm512_loadu_pd(v + 8 * k);
            // A node touches the floor when its y is below it (false for NaN).
            onFloor |=
                unsigned(_mm512_mask_cmp_pd_mask(Y_LANES[k], position[k], floorY, _CMP_LT_OQ))
                << (8 * k);
        }
        // The same nodes' x and z lanes, either side of their y.
        const unsigned floorXZ = ((onFloor >> 1) | (onFloor << 1)) & ~Y_BITS & 0xffffff;
        for (int k = 0; k < 3; ++k) {
            const __mmask8 y = __mmask8(onFloor >> (8 * k));
            const __mmask8 xz = __mmask8(floorXZ >> (8 * k));
            // y = -v.y + FLOOR_Y: the same real sum as FLOOR_Y - v.y, rounded once.
            __m512d settled = _mm512_mask_sub_pd(position[k], y, floorY, velocity[k]);
            __m512d moved = _mm512_sub_pd(settled, _mm512_loadu_pd(pp + 8 * k));
            // Damped everywhere but on the y of a floor node; the x and z of a
            // floor node then lose the friction too.
            __m512d damped = _mm512_mask_mul_pd(moved, __mmask8(~y), moved, damping);
            damped = _mm512_mask_mul_pd(damped, xz, damped, friction);
            _mm512_storeu_pd(v + 8 * k, damped);
            _mm512_storeu_pd(p + 8 * k, settled);
            _mm512_storeu_pd(pp + 8 * k, settled);
        }
    }
    return n;
}

#endif

} // namespace

int settleInteriorBatch(Vec3* pos, Vec3* prev, Vec3* vel, int count, SimdLevel level) {
#ifdef STRANDIX_X86
    if (level == SimdLevel::Avx512)
        return settleAvx512(pos, prev, vel, count);
#endif
    (void)pos, (void)prev, (void)vel, (void)count, (void)level;
    return 0;
}
