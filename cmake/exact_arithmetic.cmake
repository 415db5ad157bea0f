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
# result has a margin) may. A build whose objects are bitcode
# (STRANDIX_BITCODE_OBJECTS, link-time optimisation) checks what it links.
function(strandix_exact_arithmetic target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXEMPT" "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-tree-vectorize)
  endif()
  if(CMAKE_OBJDUMP AND NOT STRANDIX_BITCODE_OBJECTS)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
        "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>" "-DEXEMPT=${arg_EXEMPT}"
        -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_no_fma.cmake
      COMMENT "Checking ${target} for fused multiply-add instructions"
      VERBATIM)
  endif()
endfunction()

# The rope comes out the same only where every double operation rounds to
# double. The x87 unit (32-bit x86's default) keeps intermediate results in
# 80 bits, which C reports as FLT_EVAL_METHOD 2: refuse such a build before
# it compiles anything.
# Checked at every configure: the flags may have changed since the last.
include(CheckCXXSourceCompiles)
unset(STRANDIX_DOUBLE_ROUNDS_TO_DOUBLE CACHE)
check_cxx_source_compiles([=[
#include <cfloat>
#if FLT_EVAL_METHOD != 0
#error excess precision
#endif
int main() { return 0; }
]=] STRANDIX_DOUBLE_ROUNDS_TO_DOUBLE)
if(NOT STRANDIX_DOUBLE_ROUNDS_TO_DOUBLE)
  message(FATAL_ERROR "This compiler and its flags evaluate double arithmetic in a wider "
    "format (FLT_EVAL_METHOD is not 0), as the x87 unit of 32-bit x86 does: the rope would "
    "differ from every other build. On 32-bit x86 add -msse2 -mfpmath=sse to CMAKE_CXX_FLAGS "
    "(cmake/cross/i686.cmake does).")
endif()
