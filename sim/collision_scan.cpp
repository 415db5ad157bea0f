/*
 * Finds candidate node pairs by comparing squared distances in the snapshot with reachSquared, and
 * tests whether two arrays still agree within a limit. Each job has a plain loop and vector
 * variants, and the two functions at the end choose among them by SimdLevel. The scans visit
 * partners from i + 2 upwards and record each hit in both nodes' rows, so the rows come out
 * symmetric and without direct neighbours. Bits are only ever set here, so rows not cleared
 * beforehand would keep stale pairs.
 */
#include "sim/collision_scan.h"

#include <cmath>

#include "sim/simd.h"

namespace {

constexpr int NODES = SelfCollisionCache::NODES;

// Node 70 is bit 6 of word 1, as 70 >> 6 is 1 and 70 & 63 is 6. Setting both directions lets a row
// list its node's partners on either side.
void mark(SelfCollisionCache& c, int i, int j) {
    c.rows[i][j >> 6] |= uint64_t{1} << (j & 63);
    c.rows[j][i >> 6] |= uint64_t{1} << (i & 63);
}

void scanPortable(SelfCollisionCache& c) {
    // The last i is 124, whose single partner is 126.
    for (int i = 0; i < NODES - 2; ++i) {
        for (int j = i + 2; j < NODES; ++j) {
            double dx = c.x[j] - c.x[i];
            double dy = c.y[j] - c.y[i];
            double dz = c.z[j] - c.z[i];
            if (dx * dx + dy * dy + dz * dz < c.reachSquared)
                mark(c, i, j);
        }
    }
}

bool allWithinPortable(const double* a, const double* b, int count, double limit) {
    bool ok = true;
    // A NaN difference compares false and clears ok for good.
    for (int k = 0; k < count; ++k)
        ok &= std::fabs(a[k] - b[k]) <= limit;
    return ok;
}

#ifdef STRANDIX_X86

// Tests four partners per step. A load may start at node 126 and read up to index 129, which the
// padded arrays of 136 entries cover.
TARGET_AVX2_FMA void scanAvx2(SelfCollisionCache& c) {
    const __m256d reach = _mm256_set1_pd(c.reachSquared);
    for (int i = 0; i < NODES - 2; ++i) {
        const __m256d xi = _mm256_set1_pd(c.x[i]);
        const __m256d yi = _mm256_set1_pd(c.y[i]);
        const __m256d zi = _mm256_set1_pd(c.z[i]);
        for (int j = i + 2; j < NODES; j += 4) {
            __m256d dx = _mm256_sub_pd(_mm256_loadu_pd(c.x + j), xi);
            __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(c.y + j), yi);
            __m256d dz = _mm256_sub_pd(_mm256_loadu_pd(c.z + j), zi);
            __m256d q = _mm256_mul_pd(dx, dx);
            q = _mm256_fmadd_pd(dy, dy, q);
            q = _mm256_fmadd_pd(dz, dz, q);
            unsigned m =
                static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(q, reach, _CMP_LT_OQ)));
            // Lanes past node 126 hold padding and must not become partners. For i = 0 the last
            // block starts at j = 126, so one lane is real and the mask is 1.
            if (NODES - j < 4)
                m &= (1u << (NODES - j)) - 1;
            // Takes the hits from the lowest lane up; m & (m - 1) drops the one just marked.
            while (m) {
                mark(c, i, j + __builtin_ctz(m));
                m &= m - 1;
            }
        }
    }
}

// Combines the full blocks into one mask without leaving early, then hands the remaining 0 to 3
// values to the plain loop. With count 0 the mask is still all ones and the answer is true.
TARGET_AVX2 bool allWithinAvx2(const double* a, const double* b, int count, double limit) {
    const __m256d lim = _mm256_set1_pd(limit);
    const __m256d sign = _mm256_set1_pd(-0.0);
    __m256d ok = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        __m256d d =
            _mm256_andnot_pd(sign, _mm256_sub_pd(_mm256_loadu_pd(a + k), _mm256_loadu_pd(b + k)));
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(d, lim, _CMP_LE_OQ));
    }
    return _mm256_movemask_pd(ok) == 0xf && allWithinPortable(a + k, b + k, count - k, limit);
}

// Works like the AVX2 scan with eight lanes; the furthest load, from j = 126, ends at index 133
// and still fits the padding.
TARGET_AVX512_FMA void scanAvx512(SelfCollisionCache& c) {
    const __m512d reach = _mm512_set1_pd(c.reachSquared);
    for (int i = 0; i < NODES - 2; ++i) {
        const __m512d xi = _mm512_set1_pd(c.x[i]);
        const __m512d yi = _mm512_set1_pd(c.y[i]);
        const __m512d zi = _mm512_set1_pd(c.z[i]);
        for (int j = i + 2; j < NODES; j += 8) {
            __m512d dx = _mm512_sub_pd(_mm512_loadu_pd(c.x + j), xi);
            __m512d dy = _mm512_sub_pd(_mm512_loadu_pd(c.y + j), yi);
            __m512d dz = _mm512_sub_pd(_mm512_loadu_pd(c.z + j), zi);
            __m512d q = _mm512_mul_pd(dx, dx);
            q = _mm512_fmadd_pd(dy, dy, q);
            q = _mm512_fmadd_pd(dz, dz, q);
            unsigned m = _mm512_cmp_pd_mask(q, reach, _CMP_LT_OQ);
            if (NODES - j < 8)
                m &= (1u << (NODES - j)) - 1;
            while (m) {
                mark(c, i, j + __builtin_ctz(m));
                m &= m - 1;
            }
        }
    }
}

TARGET_AVX512 bool allWithinAvx512(const double* a, const double* b, int count, double limit) {
    const __m512d lim = _mm512_set1_pd(limit);
    for (int k = 0; k < count; k += 8) {
        // With count 10 the second block has lanes 0b11. Masked loads leave the other lanes
        // unread, so the arrays need no padding here.
        __mmask8 lanes = count - k >= 8 ? 0xff : static_cast<__mmask8>((1u << (count - k)) - 1);
        __m512d d = _mm512_abs_pd(_mm512_sub_pd(_mm512_maskz_loadu_pd(lanes, a + k),
                                                _mm512_maskz_loadu_pd(lanes, b + k)));
        if (_mm512_mask_cmp_pd_mask(lanes, d, lim, _CMP_LE_OQ) != lanes)
            return false;
    }
    return true;
}

#endif

#ifdef STRANDIX_WASM_SIMD

// The squared distances from node i (its coordinates in every lane) to
// nodes j and j + 1, summed as the portable scan sums them: no fused forms
// exist here.
v128_t squaredSimd128(const SelfCollisionCache& c, int j, v128_t xi, v128_t yi, v128_t zi) {
    const v128_t dx = wasm_f64x2_sub(wasm_v128_load(c.x + j), xi);
    const v128_t dy = wasm_f64x2_sub(wasm_v128_load(c.y + j), yi);
    const v128_t dz = wasm_f64x2_sub(wasm_v128_load(c.z + j), zi);
    return wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(dx, dx), wasm_f64x2_mul(dy, dy)),
                          wasm_f64x2_mul(dz, dz));
}

// Four pairs an iteration, in two vectors. A row's partners after i are
// gathered in two words and set at once, then mirrored into the partners'
// rows: no branch per hit in the loop over pairs, which the engines run as
// it is (neither unrolls it).
void scanSimd128(SelfCollisionCache& c) {
    const v128_t reach = wasm_f64x2_splat(c.reachSquared);
    // Bits from NODES on would name the padding, which has no partners.
    const uint64_t realHigh = (uint64_t{1} << (NODES - 64)) - 1;
    for (int i = 0; i < NODES - 2; ++i) {
        const v128_t xi = wasm_f64x2_splat(c.x[i]);
        const v128_t yi = wasm_f64x2_splat(c.y[i]);
        const v128_t zi = wasm_f64x2_splat(c.z[i]);
        uint64_t lo = 0, hi = 0;
        for (int j = i + 2; j < NODES; j += 4) {
            const uint64_t near =
                wasm_i64x2_bitmask(wasm_f64x2_lt(squaredSimd128(c, j, xi, yi, zi), reach)) |
                wasm_i64x2_bitmask(wasm_f64x2_lt(squaredSimd128(c, j + 2, xi, yi, zi), reach)) << 2;
            // Bits j to j + 3; a block from 61 to 63 straddles the two words.
            if (j < 64) {
                // With j = 62, bits 0 and 1 of near land on nodes 62 and 63 in lo, and bits 2 and
                // 3 move down to nodes 64 and 65 in hi.
                lo |= near << j;
                hi |= j > 60 ? near >> (64 - j) : 0;
            } else {
                hi |= near << (j - 64);
            }
        }
        hi &= realHigh;
        // Or-ed in rather than assigned, because earlier iterations have already mirrored partners
        // with smaller indices into this row.
        c.rows[i][0] |= lo;
        c.rows[i][1] |= hi;
        const uint64_t bit = uint64_t{1} << (i & 63);
        for (; lo; lo &= lo - 1)
            c.rows[__builtin_ctzll(lo)][i >> 6] |= bit;
        for (; hi; hi &= hi - 1)
            c.rows[64 + __builtin_ctzll(hi)][i >> 6] |= bit;
    }
}

bool allWithinSimd128(const double* a, const double* b, int count, double limit) {
    const v128_t lim = wasm_f64x2_splat(limit);
    v128_t ok = wasm_i64x2_splat(-1);
    int k = 0;
    for (; k + 2 <= count; k += 2) {
        v128_t d = wasm_f64x2_abs(wasm_f64x2_sub(wasm_v128_load(a + k), wasm_v128_load(b + k)));
        ok = wasm_v128_and(ok, wasm_f64x2_le(d, lim));
    }
    return wasm_i64x2_all_true(ok) && allWithinPortable(a + k, b + k, count - k, limit);
}

#endif

} // namespace

void scanCandidates(SelfCollisionCache& cache, SimdLevel level) {
    SIMD_DISPATCH(level, scan, (cache));
}

// The variants subtract, take the absolute value and compare, with nothing fused, so the level
// does not change the answer.
bool allWithin(const double* a, const double* b, int count, double limit, SimdLevel level) {
    return SIMD_DISPATCH(level, allWithin, (a, b, count, limit));
}
