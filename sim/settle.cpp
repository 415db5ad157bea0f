#include "sim/settle.h"

#include "sim/constants.h"
#include "sim/simd.h"

namespace {

// The floor, velocity and damping step for interior nodes from `pos` on,
// several at a time where the level has a batch form; returns how many nodes it
// settled, leaving the rest to the scalar loop. Same operations in the same
// order for each node, so the same bits.
int settleBatchPortable(Vec3*, Vec3*, Vec3*, int) {
    return 0;
}

#ifdef STRANDIX_X86

int settleBatchAvx2(Vec3*, Vec3*, Vec3*, int) {
    return 0;
}

// Eight nodes are 24 doubles in three registers, x y z interleaved: the y
// lanes of the three are these, and bit 3n + 1 of a 24-bit mask is node n's y.
constexpr unsigned Y_LANES[3] = {0x92, 0x24, 0x49};
constexpr unsigned Y_BITS = Y_LANES[0] | Y_LANES[1] << 8 | Y_LANES[2] << 16;

TARGET_AVX512 int settleBatchAvx512(Vec3* pos, Vec3* prev, Vec3* vel, int count) {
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

#ifdef STRANDIX_WASM_SIMD

// Two nodes are 6 doubles in three registers, x y z interleaved: (x0 y0),
// (z0 x1), (y1 z1). Each lane takes the steps of the scalar loop below.
int settleBatchSimd128(Vec3* pos, Vec3* prev, Vec3* vel, int count) {
    const v128_t floorY = wasm_f64x2_splat(FLOOR_Y);
    const v128_t damping = wasm_f64x2_splat(DAMPING);
    const v128_t friction = wasm_f64x2_splat(FLOOR_FRICTION);
    const v128_t none = wasm_i64x2_splat(0);
    int n = 0;
    for (; n + 2 <= count; n += 2) {
        double* p = reinterpret_cast<double*>(pos + n);
        double* pp = reinterpret_cast<double*>(prev + n);
        double* v = reinterpret_cast<double*>(vel + n);
        v128_t position[3], velocity[3];
        for (int k = 0; k < 3; ++k) {
            position[k] = wasm_v128_load(p + 2 * k);
            velocity[k] = wasm_v128_load(v + 2 * k);
        }
        // Node 0's y is lane 1 of the first register, node 1's lane 0 of the
        // third; below the floor is false for NaN.
        const v128_t low0 = wasm_f64x2_lt(position[0], floorY);
        const v128_t low1 = wasm_f64x2_lt(position[2], floorY);
        const v128_t y[3] = {wasm_i64x2_shuffle(none, low0, 0, 3), none,
                             wasm_i64x2_shuffle(low1, none, 0, 3)};
        const v128_t xz[3] = {wasm_i64x2_shuffle(low0, none, 1, 2),
                              wasm_i64x2_shuffle(low0, low1, 1, 2),
                              wasm_i64x2_shuffle(none, low1, 0, 2)};
        for (int k = 0; k < 3; ++k) {
            // y = -v.y + FLOOR_Y: the same real sum as FLOOR_Y - v.y, rounded once.
            const v128_t settled =
                wasm_v128_bitselect(wasm_f64x2_sub(floorY, velocity[k]), position[k], y[k]);
            const v128_t moved = wasm_f64x2_sub(settled, wasm_v128_load(pp + 2 * k));
            // Damped everywhere but on the y of a floor node; the x and z of a
            // floor node then lose the friction too.
            v128_t damped = wasm_v128_bitselect(moved, wasm_f64x2_mul(moved, damping), y[k]);
            damped = wasm_v128_bitselect(wasm_f64x2_mul(damped, friction), damped, xz[k]);
            wasm_v128_store(v + 2 * k, damped);
            wasm_v128_store(p + 2 * k, settled);
            wasm_v128_store(pp + 2 * k, settled);
        }
    }
    return n;
}

#endif

} // namespace

void settleNodesFast(RopeScene& scene, SimdLevel level) {
    Vec3* pos = scene.positions.data();
    Vec3* prev = scene.previousPositions.data();
    Vec3* vel = scene.velocities.data();
    const int last = NODE_COUNT - 1;
    for (int end : {0, last}) {
        pos[end] = prev[end];
        vel[end] = Vec3(0.0, 0.0, 0.0);
    }
    // Nodes on the floor come and go from substep to substep; choosing each
    // value rather than branching keeps mispredictions out of the loop.
    const int batched = SIMD_DISPATCH(level, settleBatch, (pos + 1, prev + 1, vel + 1, last - 1));
    for (int i = 1 + batched; i < last; ++i) {
        Vec3 p = pos[i];
        const bool onFloor = p.y < FLOOR_Y;
        // Bounce back up by the distance the node fell in the last substep.
        const double bounced = -vel[i].y + FLOOR_Y;
        p.y = onFloor ? bounced : p.y;
        const Vec3 v = p - prev[i];
        const double dx = v.x * DAMPING, dy = v.y * DAMPING, dz = v.z * DAMPING;
        vel[i] = Vec3(onFloor ? dx * FLOOR_FRICTION : dx, onFloor ? v.y : dy,
                      onFloor ? dz * FLOOR_FRICTION : dz);
        pos[i] = p;
        prev[i] = p;
    }
    vel[1] *= DAMPING;
    vel[last - 1] *= DAMPING;
}
