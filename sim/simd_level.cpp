/*
 * Picks the widest vector level that build and CPU allow, and caches it for the scene.
 */
#include "sim/simd_level.h"

#include "sim/simd.h"

SimdLevel bestSimdLevel() {
#ifdef STRANDIX_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return SimdLevel::Avx512;
    // A CPU with AVX2 but no FMA falls through to Portable.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return SimdLevel::Avx2;
    return SimdLevel::Portable;
#elif defined(STRANDIX_WASM_SIMD)
    return SimdLevel::Simd128;
#else
    return SimdLevel::Portable;
#endif
}

SimdLevel sceneSimdLevel() {
    static const SimdLevel level = bestSimdLevel();
    return level;
}
