#pragma once

// The vector plumbing of the simulation's batch steps, in one place: whether
// this build has x86 vector code, and the call of a routine's variant for a
// level. A routine `name` with vector forms is written as namePortable,
// nameAvx2 and nameAvx512 (those two inside #ifdef STRANDIX_X86, each with
// its target attribute), and called as SIMD_DISPATCH(level, name, (args)).
// Every variant takes the same steps in the same order: they differ in speed,
// never in bits.

#include "sim/simd_level.h"

// x86-64 only: the desktop program's processors. Elsewhere, 32-bit x86
// included, only the portable forms are built, as in WebAssembly.
#if defined(__x86_64__)
#include <immintrin.h>
#define STRANDIX_X86 1
// Functions that may use these instructions; called only at their level. Only
// the candidate scan, whose result has a margin, asks for fused multiply-add.
#define TARGET_AVX2 __attribute__((target("avx2")))
#define TARGET_AVX2_FMA __attribute__((target("avx2,fma")))
#define TARGET_AVX512 __attribute__((target("avx512f")))
#define TARGET_AVX512_FMA __attribute__((target("avx512f,fma")))
#endif

#ifdef STRANDIX_X86
#define SIMD_DISPATCH(level, name, args)                                                           \
    ((level) == SimdLevel::Avx512 ? name##Avx512 args                                              \
     : (level) == SimdLevel::Avx2 ? name##Avx2 args                                                \
                                  : name##Portable args)
#else
// Without x86 vector code only the portable form exists, and every level runs it.
#define SIMD_DISPATCH(level, name, args) ((void)(level), name##Portable args)
#endif
