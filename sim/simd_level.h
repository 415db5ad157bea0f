#pragma once

// Which vector instructions the simulation's batch steps may use. Every level
// gives the same bits; they differ only in speed.
enum class SimdLevel { Portable, Avx2, Avx512 };

// The widest level this CPU runs (AVX2 needs FMA too).
SimdLevel bestSimdLevel();

// bestSimdLevel(), found once: the level the scene's own passes run at.
SimdLevel sceneSimdLevel();
