# Fails when a desktop object calls GL, GLU or the buffer swap by its own name:
# such a call would not draw the kept batch first (batching.h), and the
# picture would come out in the wrong order or state.
# cmake -DNM=llvm-nm -DFILES="a.o|b.a|..." -P direct_gl_check.cmake
string(REPLACE "|" ";" files "${FILES}")
set(found "")
foreach(file IN LISTS files)
  execute_process(COMMAND ${NM} -u ${file} OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -u ${file} failed: ${err}")
  endif()
  string(REGEX MATCHALL "[ \n]U (glu?[A-Z][A-Za-z0-9]*|glutSwapBuffers)" calls "${out}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE ".*U " "" name "${call}")
    list(APPEND found "${name} (${file})")
  endforeach()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "GL called past the browser layer; rename these in web/glue/desktop_renames.h "
                      "and list them in web/gl/flushing_calls.h:\n  ${text}")
endif()
