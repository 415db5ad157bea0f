add_executable(sim_tests
  vec3_test.cpp
  rope_shape_test.cpp
  constraints_test.cpp
  step_test.cpp
  rope_behaviour_test.cpp)
target_link_libraries(sim_tests PRIVATE strandix_sim rope_fixtures strandix_gtest_main)
strandix_gtests(sim_tests QUIET 2 QUICK)
