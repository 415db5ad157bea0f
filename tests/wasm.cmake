# The browser build's own copies of the tests that decide the rope
# (tests/wasm/, built by scripts/web into the browser build's wasm_tests/),
# run under node when that build's folder is given: a difference of the
# WebAssembly build shows here, with the session, level and frame, without a
# browser. Every one must find the SIMD level, which the page runs.
if(STRANDIX_WEB_BUILD)
  find_program(NODE node REQUIRED)
  set(wasm_dir ${STRANDIX_WEB_BUILD}/wasm_tests)

  add_test(NAME wasm_bit_identical COMMAND ${NODE} ${wasm_dir}/wasm_perf_tests.js)
  strandix_tests(QUIET 10 LABELS wasm TESTS wasm_bit_identical)
  add_test(NAME wasm_golden COMMAND ${NODE} ${wasm_dir}/wasm_golden_tests.js)
  strandix_tests(QUIET 25 LABELS wasm golden TESTS wasm_golden)
  set_tests_properties(wasm_bit_identical wasm_golden PROPERTIES
    ENVIRONMENT "STRANDIX_EXPECT_SIMD=SIMD128;STRANDIX_TIMEOUT_SCALE=${STRANDIX_TIMEOUT_SCALE}")
  # The page's session, the code it runs, against the replay core.
  add_test(NAME wasm_session COMMAND ${NODE} ${wasm_dir}/wasm_session_tests.js)
  strandix_tests(QUIET 25 LABELS wasm TESTS wasm_session)

  # MPFR's values, written here, checked there.
  add_test(NAME wasm_trig
    COMMAND ${CMAKE_COMMAND} -DNODE=${NODE} -DCASES=$<TARGET_FILE:trig_oracle_cases>
      -DCHECK=${wasm_dir}/wasm_trig_check.js -DOUT=${CMAKE_CURRENT_BINARY_DIR}/wasm_trig
      -P ${CMAKE_CURRENT_SOURCE_DIR}/wasm_trig_check.cmake)
  strandix_tests(QUIET 15 LABELS wasm trig TESTS wasm_trig)
else()
  # Without the browser build one test stands for the rest, reporting them
  # skipped and why: a run of the wasm tier is never an empty pass.
  add_test(NAME wasm_browser_build_missing
    COMMAND ${CMAKE_COMMAND} -E echo "skipped: no browser build to test (scripts/web makes build-web/ and its wasm_tests/, STRANDIX_WEB_BUILD names it)")
  set_tests_properties(wasm_browser_build_missing PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: "
    LABELS wasm)
  strandix_tests(QUIET 1 TESTS wasm_browser_build_missing)
endif()
