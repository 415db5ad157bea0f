# The fast code: its passes give the plain passes' bits at every vector level
# (bit_identical_test.cpp), and a frame of the program allocates nothing.
add_executable(bit_identical_tests
  bit_identical_test.cpp)
target_link_libraries(bit_identical_tests PRIVATE strandix_sim rope_fixtures strandix_gtest_main)
# Natively without the check of the level dispatch picks: it needs the level
# the CPU must get (STRANDIX_EXPECT_SIMD), which only the emulated runs know.
strandix_gtests(bit_identical_tests QUIET 3 QUICK
  FILTER -SimdLevels.DispatchPicksTheLevelTheRunExpects)

# The same tests on emulated CPUs, so that run-time dispatch really picks the
# AVX2 level (Haswell: no AVX-512) and the portable one (Nehalem: no AVX),
# whatever this machine has. The sanitizers' memory layout does not run under
# the emulator. Not the thousand frames against the plain passes: most of
# their time goes to the plain passes, the same code on any CPU; the golden
# sessions run the emulated CPU's level through thousands of frames.
if(NOT STRANDIX_SANITIZE)
  add_emulated_cpu_test(bit_identical_tests_on_Haswell Haswell AVX2 bit_identical_tests
    --gtest_filter=-FastPasses.ThousandFrames*)
  add_emulated_cpu_test(bit_identical_tests_on_Nehalem Nehalem portable bit_identical_tests
    --gtest_filter=-FastPasses.ThousandFrames*)
  strandix_tests(QUIET 10 TESTS bit_identical_tests_on_Haswell bit_identical_tests_on_Nehalem)
endif()

# Replaces the global operator new to count calls: a program of its own.
add_executable(allocation_tests allocation_test.cpp)
target_link_libraries(allocation_tests PRIVATE strandix_display headless_gl strandix_gtest_main
  ${CMAKE_DL_LIBS})
strandix_gtests(allocation_tests QUIET 8 QUICK)
