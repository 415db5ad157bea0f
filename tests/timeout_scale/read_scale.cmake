# Read by ctest as it loads the tests: sets timeout_scale from the run's
# environment, STRANDIX_TIMEOUT_SCALE (a whole number from 1, default 1).
set(timeout_scale 1)
if(NOT "$ENV{STRANDIX_TIMEOUT_SCALE}" STREQUAL "")
  set(timeout_scale "$ENV{STRANDIX_TIMEOUT_SCALE}")
endif()
if(NOT timeout_scale MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "STRANDIX_TIMEOUT_SCALE=${timeout_scale}: not a whole number from 1")
endif()
