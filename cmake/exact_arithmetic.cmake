# The rope reacts chaotically to the last bit of any coordinate, so the code
# that computes it must round the same way on every build. -ffp-contract=off
# (set for everything) stops the compilers from contracting a * b + c, but
# GCC's vectoriser still forms fused add-subtract instructions (vfmsubadd,
# vfmaddsub) from pairs of operations when the target has FMA, and drops a
# double -> float -> double round trip when it vectorises a pair. Vectorising
# those few scalar steps gains nothing here (the hot loops are written with
# intrinsics, which these flags leave alone), so it is off for the exact code.
#
# strandix_exact_arithmetic(target [EXEMPT regex]) also checks, after every
# build of the target, that none of its objects contains a fused multiply-add
# instruction; objects whose source matches EXEMPT (a vector search whose
# result has a margin) may.
function(strandix_exact_arithmetic target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXEMPT" "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-tree-vectorize)
  endif()
  if(CMAKE_OBJDUMP)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
        "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>" "-DEXEMPT=${arg_EXEMPT}"
        -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_no_fma.cmake
      COMMENT "Checking ${target} for fused multiply-add instructions"
      VERBATIM)
  endif()
endfunction()
