# The recording format, and the replay tool on the golden recordings and on
# files it must refuse.
add_executable(recording_tests recording_test.cpp)
target_link_libraries(recording_tests PRIVATE strandix_recording strandix_gtest_main)
strandix_source_files(recording_tests GOLDEN_RECORDINGS=tests/golden/recordings)
strandix_gtests(recording_tests QUIET 1 QUICK LABELS replay)

# Under the sanitizers one session replays whole: the golden tests replay
# them all there.
set(whole_session "")
if(STRANDIX_SANITIZE)
  set(whole_session still)
endif()
add_test(NAME replay_tool
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/replay/tool_test.sh $<TARGET_FILE:strandix-replay>
    ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings ${whole_session})
strandix_tests(QUIET 10 QUICK LABELS replay NEEDS strandix-replay TESTS replay_tool)

# The state the replay tool prints at a frame, read back.
add_executable(state_text_tests state_text_test.cpp)
target_link_libraries(state_text_tests PRIVATE golden_sessions strandix_gtest_main)
strandix_source_files(state_text_tests GOLDEN_RECORDINGS=tests/golden/recordings)
strandix_gtests(state_text_tests QUIET 2 QUICK LABELS replay)
