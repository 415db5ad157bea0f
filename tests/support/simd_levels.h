/*
 * Builds the list of vector levels a test can loop over, starting from the portable one, and gives
 * each level a printable name.
 */
#pragma once

#include <vector>

#include "sim/simd_level.h"

// Every vector level this CPU can run, the portable one always.
inline std::vector<SimdLevel> levelsHere() {
    std::vector<SimdLevel> levels{SimdLevel::Portable};
    const SimdLevel best = bestSimdLevel();
    // SIMD128 returns early, so the ordered comparisons below, by which AVX-512 brings AVX2 along,
    // are not applied to it.
    if (best == SimdLevel::Simd128) {
        levels.push_back(SimdLevel::Simd128);
        return levels;
    }
    if (best >= SimdLevel::Avx2)
        levels.push_back(SimdLevel::Avx2);
    if (best >= SimdLevel::Avx512)
        levels.push_back(SimdLevel::Avx512);
    return levels;
}

inline const char* levelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::Avx512:
        return "AVX-512";
    case SimdLevel::Avx2:
        return "AVX2";
    case SimdLevel::Simd128:
        return "SIMD128";
    default:
        return "portable";
    }
}
