# The golden recordings (golden/recordings/, made from the scripts in
# golden/sessions.cpp) replayed through the program's input path and idle
# step, hashed at fixed frames and compared with the values kept in golden/.
add_library(golden_sessions STATIC golden/sessions.cpp)
target_include_directories(golden_sessions PUBLIC golden)
target_link_libraries(golden_sessions PUBLIC strandix_replay rope_fixtures)

add_executable(golden_tests golden/golden_test.cpp)
target_link_libraries(golden_tests PRIVATE golden_sessions strandix_gtest_main)
strandix_source_files(golden_tests GOLDEN_STATE_HASHES=tests/golden/state_hashes.txt
  GOLDEN_RECORDINGS=tests/golden/recordings)
# Under the sanitizers through the program's path only: at every vector
# level the sessions take another 19 s of processor time there (quiet), for
# intrinsics that the fast passes' own tests run at every level anyway.
set(golden_filter "")
if(STRANDIX_SANITIZE)
  set(golden_filter FILTER -*EveryLevel*)
endif()
strandix_gtests(golden_tests QUIET 3 QUICK ${golden_filter} LABELS golden)

# Prints the hashes in the kept file's format and writes the recordings
# (scripts/golden-update).
add_executable(print_state_hashes golden/print_state_hashes.cpp)
target_link_libraries(print_state_hashes PRIVATE golden_sessions)

# The sessions through the program's own path on emulated CPUs, where
# dispatch picks AVX2 and the portable level for real, and where glibc's own
# sin, cos and tan would take their paths without FMA: the program's
# trigonometry must give the same rope there. On Nehalem (no FMA, unlike this
# machine) every session but `still`, whose camera never turns (its sines and
# cosines, of the start angles, every other session takes too) and whose
# portable passes the others run too; on Haswell, which has FMA as this
# machine does, the one that drags both ends, for dispatch and the AVX2
# passes on a CPU without AVX-512 (the AVX2 level of every session runs
# natively too).
if(NOT STRANDIX_SANITIZE)
  add_emulated_cpu_test(golden_tests_on_Haswell Haswell AVX2 golden_tests
    --gtest_filter=*ProgramPath*/end_drags)
  strandix_tests(QUIET 20 TESTS golden_tests_on_Haswell)
  # Nehalem's four sessions in two shards (gtest deals the sessions out in
  # turn; 23 s and 36 s quiet), so that neither holds up the end of the run.
  set(shards 2)
  math(EXPR last_shard "${shards} - 1")
  foreach(shard RANGE ${last_shard})
    add_emulated_cpu_test(golden_tests_on_Nehalem_${shard} Nehalem portable golden_tests
      --gtest_filter=*ProgramPath*-*ProgramPath*/still)
    set_property(TEST golden_tests_on_Nehalem_${shard} APPEND PROPERTY ENVIRONMENT
      GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${shard})
    strandix_tests(QUIET 36 TESTS golden_tests_on_Nehalem_${shard})
  endforeach()
endif()
