# The fuzzers' inputs replayed in every test build: the generated seeds (from
# make_fuzz_seeds, in fuzz/), the kept corpus and every input that once made a
# reader fail.

foreach(kind png jpeg)
  add_executable(${kind}_replay fuzz/replay_main.cpp fuzz/${kind}_fuzzer.cpp
    fuzz/image_fuzzer.cpp fuzz/gl_stub.cpp)
  target_link_libraries(${kind}_replay PRIVATE strandix_texture)
  add_test(NAME fuzz_replay_${kind}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay.sh $<TARGET_FILE:make_fuzz_seeds>
      $<TARGET_FILE:${kind}_replay> ${kind} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  strandix_tests(QUIET 5 QUICK LABELS fuzz NEEDS make_fuzz_seeds ${kind}_replay TESTS fuzz_replay_${kind})
endforeach()

# The recording reader over the golden recordings, the kept corpus and the
# inputs that once made it fail.
add_executable(recording_replay fuzz/replay_main.cpp fuzz/recording_fuzzer.cpp)
target_link_libraries(recording_replay PRIVATE strandix_recording)
set(recording_inputs ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings)
foreach(dir corpus/recording regressions/recording)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${dir})
    list(APPEND recording_inputs ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${dir})
  endif()
endforeach()
add_test(NAME fuzz_replay_recording COMMAND recording_replay ${recording_inputs})
strandix_tests(QUIET 2 QUICK LABELS fuzz replay NEEDS recording_replay TESTS fuzz_replay_recording)

# The fuzz script's own logic: its input folders, its verdict on a run and
# the package sources it derives.
add_test(NAME fuzz_script COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/fuzz_script_test.sh)
strandix_tests(QUIET 3 QUICK LABELS fuzz TESTS fuzz_script)
