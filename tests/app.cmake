add_executable(app_tests
  mouse_input_test.cpp
  picking_test.cpp
  state_hash_test.cpp)
target_link_libraries(app_tests PRIVATE strandix_input view_projection strandix_gtest_main)
strandix_gtests(app_tests QUIET 2 QUICK)
