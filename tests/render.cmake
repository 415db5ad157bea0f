# Drawing tests run against a recorder that stands in for GL: they check what
# the production drawing code hands to GL, call by call.
add_executable(scene_draw_tests
  scene_draw_test.cpp
  ${PROJECT_SOURCE_DIR}/render/scene_draw.cpp)
target_link_libraries(scene_draw_tests PRIVATE gl_recorder strandix_sim strandix_trig strandix_gtest_main)
strandix_gtests(scene_draw_tests QUIET 2 QUICK)

add_executable(display_tests
  display_test.cpp
  ${PROJECT_SOURCE_DIR}/app/display.cpp
  ${PROJECT_SOURCE_DIR}/app/orbit_camera_view.cpp)
target_link_libraries(display_tests PRIVATE gl_recorder strandix_input strandix_gtest_main)
strandix_gtests(display_tests QUIET 2 QUICK)
