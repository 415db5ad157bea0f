#pragma once

// Which vector instructions the simulation's batch steps may use. Every level
// gives the same bits; they differ only in speed. Simd128 is WebAssembly's
// 128-bit SIMD, the only level besides the portable one in a browser build.
enum class SimdLevel { Portable, Avx2, Avx512, Simd128 };

// The widest level this CPU runs (AVX2 needs FMA too); in WebAssembly, the
// one the module was built with.
SimdLevel bestSimdLevel();

// bestSimdLevel(), found once: the level the scene's own passes run at.
SimdLevel sceneSimdLevel();
