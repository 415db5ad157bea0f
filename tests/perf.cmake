add_executable(perf_tests
  bit_identical_test.cpp)
target_link_libraries(perf_tests PRIVATE strandix_sim rope_fixtures GTest::gtest_main)
strandix_gtests(perf_tests QUIET 3 QUICK)

# The same tests on emulated CPUs, so that run-time dispatch really picks the
# AVX2 level (Haswell: no AVX-512) and the portable one (Nehalem: no AVX),
# whatever this machine has. The sanitizers' memory layout does not run under
# the emulator. Not the thousand frames against the plain passes: most of
# their time goes to the plain passes, the same code on any CPU; the golden
# sessions run the emulated CPU's level through thousands of frames.
if(NOT STRANDIX_SANITIZE)
  add_emulated_cpu_test(perf_tests_on_Haswell Haswell AVX2 perf_tests
    --gtest_filter=-FastPasses.ThousandFrames*)
  add_emulated_cpu_test(perf_tests_on_Nehalem Nehalem portable perf_tests
    --gtest_filter=-FastPasses.ThousandFrames*)
  strandix_tests(QUIET 10 TESTS perf_tests_on_Haswell perf_tests_on_Nehalem)
endif()

# Replaces the global operator new to count calls: a program of its own.
add_executable(allocation_tests allocation_test.cpp)
target_link_libraries(allocation_tests PRIVATE strandix_display headless_gl GTest::gtest_main
  ${CMAKE_DL_LIBS})
strandix_gtests(allocation_tests QUIET 8 QUICK)
