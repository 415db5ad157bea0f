#include "sim/segment_lengths.h"

#include "sim/constants.h"
#include "sim/simd.h"

namespace {

constexpr int SEGMENTS = NODE_COUNT - 1;

void lengthsFrom(const Vec3* p, double* lengths, int first) {
    for (int i = first; i < SEGMENTS; ++i)
        lengths[i] = (p[i + 1] - p[i]).length();
}

void lengthsPortable(const Vec3* p, double* lengths) {
    lengthsFrom(p, lengths, 0);
}

#ifdef STRANDIX_X86

TARGET_AVX2 void lengthsAvx2(const Vec3* p, double* lengths) {
    // Squared lengths one by one, then the roots four at a time.
    alignas(32) double squared[SEGMENTS + 1];
    for (int i = 0; i < SEGMENTS; ++i) {
        Vec3 d = p[i + 1] - p[i];
        squared[i] = d.x * d.x + d.y * d.y + d.z * d.z;
    }
    int i = 0;
    for (; i + 4 <= SEGMENTS; i += 4)
        _mm256_storeu_pd(lengths + i, _mm256_sqrt_pd(_mm256_load_pd(squared + i)));
    lengthsFrom(p, lengths, i);
}

TARGET_AVX512 void lengthsAvx512(const Vec3* p, double* lengths) {
    // Eight nodes are 24 doubles, x y z interleaved. The component
    // differences are taken on the interleaved doubles directly (node n + 1
    // sits 3 doubles after node n); the squares are then sorted into x, y and
    // z lanes and summed as length() sums them: (x + y) + z.
    const double* f = reinterpret_cast<const double*>(p);
    const __m512i pickLow[3] = {
        _mm512_setr_epi64(0, 3, 6, 9, 12, 15, 0, 0),
        _mm512_setr_epi64(1, 4, 7, 10, 13, 0, 0, 0),
        _mm512_setr_epi64(2, 5, 8, 11, 14, 0, 0, 0),
    };
    const __m512i pickHigh[3] = {
        _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 8 + 2, 8 + 5),
        _mm512_setr_epi64(0, 1, 2, 3, 4, 8 + 0, 8 + 3, 8 + 6),
        _mm512_setr_epi64(0, 1, 2, 3, 4, 8 + 1, 8 + 4, 8 + 7),
    };
    int i = 0;
    // Whole blocks of eight segments whose far nodes exist (segments 0..119).
    for (; i + 8 < NODE_COUNT; i += 8) {
        const double* a = f + 3 * i;
        __m512d s[3];
        for (int k = 0; k < 3; ++k) {
            __m512d d = _mm512_sub_pd(_mm512_loadu_pd(a + 3 + 8 * k), _mm512_loadu_pd(a + 8 * k));
            s[k] = _mm512_mul_pd(d, d);
        }
        __m512d c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = _mm512_permutex2var_pd(_mm512_permutex2var_pd(s[0], pickLow[k], s[1]),
                                          pickHigh[k], s[2]);
        __m512d q = _mm512_add_pd(_mm512_add_pd(c[0], c[1]), c[2]);
        _mm512_storeu_pd(lengths + i, _mm512_mask_sqrt_pd(q, 0xff, q));
    }
    lengthsFrom(p, lengths, i);
}

#endif

#ifdef STRANDIX_WASM_SIMD

void lengthsSimd128(const Vec3* p, double* lengths) {
    // Two segments a lane: their component differences, squares summed as
    // length() sums them, (x + y) + z, and both roots at once.
    int i = 0;
    for (; i + 2 <= SEGMENTS; i += 2) {
        const Vec3 &a = p[i], &b = p[i + 1], &c = p[i + 2];
        const v128_t dx = wasm_f64x2_sub(wasm_f64x2_make(b.x, c.x), wasm_f64x2_make(a.x, b.x));
        const v128_t dy = wasm_f64x2_sub(wasm_f64x2_make(b.y, c.y), wasm_f64x2_make(a.y, b.y));
        const v128_t dz = wasm_f64x2_sub(wasm_f64x2_make(b.z, c.z), wasm_f64x2_make(a.z, b.z));
        const v128_t q = wasm_f64x2_add(
            wasm_f64x2_add(wasm_f64x2_mul(dx, dx), wasm_f64x2_mul(dy, dy)), wasm_f64x2_mul(dz, dz));
        wasm_v128_store(lengths + i, wasm_f64x2_sqrt(q));
    }
    lengthsFrom(p, lengths, i);
}

#endif

} // namespace

void segmentLengths(const Vec3* p, double* lengths, SimdLevel level) {
    SIMD_DISPATCH(level, lengths, (p, lengths));
}
