add_executable(perf_tests
  self_collision_exact_test.cpp)
target_link_libraries(perf_tests PRIVATE strandix_sim GTest::gtest_main)
gtest_discover_tests(perf_tests)
