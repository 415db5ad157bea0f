add_executable(texture_tests
  texture_test_gl.cpp
  texture_object_test.cpp
  texture_load_test.cpp
  png_reader_test.cpp
  jpeg_reader_test.cpp
  jpeg_limits_test.cpp
  png_limits_test.cpp
  reader_failure_test.cpp)
target_link_libraries(texture_tests PRIVATE strandix_texture headless_gl image_fixtures
  strandix_gtest_main ZLIB::ZLIB ${CMAKE_DL_LIBS})
strandix_gtests(texture_tests QUIET 3 QUICK)
