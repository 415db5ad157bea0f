# Runs a test program under qemu-user on an emulated CPU, telling it which
# vector level run-time dispatch must pick there: Haswell has AVX2 and FMA but
# no AVX-512, Nehalem has no AVX. Without the emulator the test still appears,
# and reports itself skipped.
find_program(QEMU_X86_64 qemu-x86_64)

function(add_emulated_cpu_test name cpu level target)
  if(QEMU_X86_64 AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    add_test(NAME ${name} COMMAND ${QEMU_X86_64} -cpu ${cpu} $<TARGET_FILE:${target}> ${ARGN})
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "qemu-x86_64 not found: not run on ${cpu}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "not found")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "STRANDIX_EXPECT_SIMD=${level}"
    LABELS emulated)
endfunction()
