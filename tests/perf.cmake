add_executable(perf_tests
  bit_identical_test.cpp)
target_link_libraries(perf_tests PRIVATE strandix_sim rope_fixtures GTest::gtest_main)
gtest_discover_tests(perf_tests)

# Replaces the global operator new to count calls: a program of its own.
add_executable(allocation_tests allocation_test.cpp)
target_link_libraries(allocation_tests PRIVATE strandix_display headless_gl GTest::gtest_main
  ${CMAKE_DL_LIBS})
gtest_discover_tests(allocation_tests)
