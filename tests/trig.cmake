# The trigonometry against MPFR, the oracle that rounds correctly by
# construction; and the tables it is built from, regenerated and compared.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPFR REQUIRED IMPORTED_TARGET mpfr)

# MPFR's values and the arguments the tests draw, shared with the cases
# written for the check on other architectures (scripts/cross).
add_library(trig_oracle STATIC support/trig_oracle.cpp)
target_include_directories(trig_oracle PUBLIC support)
target_link_libraries(trig_oracle PUBLIC strandix_trig PkgConfig::MPFR)

add_executable(trig_tests trig_test.cpp)
target_link_libraries(trig_tests PRIVATE trig_oracle strandix_gtest_main)
if(STRANDIX_SANITIZE)
  target_compile_definitions(trig_tests PRIVATE TRIG_SWEEP_DIVISOR=10)
endif()
strandix_gtests(trig_tests QUIET 3 QUICK LABELS trig)

# Writes trig/trig_tables.h (make_trig_tables > trig/trig_tables.h).
add_executable(make_trig_tables ${CMAKE_SOURCE_DIR}/trig/make_trig_tables.cpp)
target_link_libraries(make_trig_tables PRIVATE PkgConfig::MPFR)
add_test(NAME trig_tables_are_generated
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:make_trig_tables>
    -DKEPT=${CMAKE_SOURCE_DIR}/trig/trig_tables.h -DOUT=${CMAKE_CURRENT_BINARY_DIR}/trig_tables.h
    -P ${CMAKE_CURRENT_SOURCE_DIR}/trig_tables_check.cmake)
strandix_tests(QUIET 5 QUICK LABELS trig NEEDS make_trig_tables TESTS trig_tables_are_generated)

# MPFR's values for the trigonometry's check under emulation (scripts/cross).
add_executable(trig_oracle_cases cross/trig_oracle_cases.cpp)
target_link_libraries(trig_oracle_cases PRIVATE trig_oracle)
