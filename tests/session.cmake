# The page's session (pause, step, seek, take over, share, replay a link)
# natively, against the replay core and the golden recordings: what it
# decides, without a browser.
add_executable(session_tests session/session_test.cpp)
target_link_libraries(session_tests PRIVATE strandix_session golden_sessions strandix_gtest_main)
strandix_source_files(session_tests GOLDEN_RECORDINGS=tests/golden/recordings)
strandix_gtests(session_tests QUIET 10 QUICK)
