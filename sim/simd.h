#pragma once

// The vector plumbing of the simulation's batch steps, in one place: whether
// this build has x86 or WebAssembly vector code, and the call of a routine's
// variant for a level. A routine `name` with vector forms is written as
// namePortable, nameAvx2 and nameAvx512 (those two inside #ifdef STRANDIX_X86,
// each with its target attribute) and nameSimd128 (inside #ifdef
// STRANDIX_WASM_SIMD), and called as SIMD_DISPATCH(level, name, (args)).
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

// WebAssembly built with -msimd128: 128-bit lanes, two doubles. A module
// either validates with them or not at all, so there is nothing to detect at
// run time. Only the deterministic instructions: no relaxed SIMD (whose
// results may differ between engines), which -msimd128 alone leaves off.
#if defined(__wasm_simd128__)
#if defined(__wasm_relaxed_simd__)
#error "relaxed SIMD rounds differently from engine to engine: build without -mrelaxed-simd"
#endif
#include <wasm_simd128.h>
#define STRANDIX_WASM_SIMD 1
#endif

#ifdef STRANDIX_X86
#define SIMD_DISPATCH(level, name, args)                                                           \
    ((level) == SimdLevel::Avx512 ? name##Avx512 args                                              \
     : (level) == SimdLevel::Avx2 ? name##Avx2 args                                                \
                                  : name##Portable args)
#elif defined(STRANDIX_WASM_SIMD)
#define SIMD_DISPATCH(level, name, args)                                                           \
    ((level) == SimdLevel::Simd128 ? name##Simd128 args : name##Portable args)
#else
// Without vector code only the portable form exists, and every level runs it.
#define SIMD_DISPATCH(level, name, args) ((void)(level), name##Portable args)
#endif
