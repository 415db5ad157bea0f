# Fails when an object file contains a fused multiply-add instruction, in the
# mnemonics of every target the project is built for: x86 vfmadd*, vfmsub*,
# vfnmadd*, vfnmsub*, vfmaddsub*, vfmsubadd*; fmadd, fmsub, fnmadd, fnmsub
# (scalar, with any suffix: aarch64, POWER, RISC-V); aarch64 vector fmla and
# fmls; POWER VSX xsmadd*, xvmadd* and kin; ARM vfma, vfms, vfnma, vfnms;
# s390x madbr, msdbr and kin and vector vfma, wfmadb and kin; WebAssembly's
# relaxed SIMD f32x4.relaxed_madd and kin.
# -DOBJDUMP=path -DOBJECTS=a.o|b.o|... -DEXEMPT=regex (objects let through)
string(REPLACE "|" ";" objects "${OBJECTS}")
set(found "")
foreach(object IN LISTS objects)
  if(EXEMPT AND object MATCHES "${EXEMPT}")
    continue()
  endif()
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${object}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${object}")
  endif()
  string(REGEX MATCHALL
    "[^\n]*\t((v?fn?m(add|sub)[a-z0-9.]*|fml[as]|x[sv]n?m(add|sub)[a-z]*|m[as][de]br?|[vw]fn?m[as](db|sb)?)[ \t.]|f(32x4|64x2)[.]relaxed_n?madd)[^\n]*"
    fused "${listing}")
  if(fused)
    string(REPLACE ";" "\n" fused "${fused}")
    string(APPEND found "${object}:\n${fused}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "Fused multiply-add in code that must round every step:\n${found}")
endif()
