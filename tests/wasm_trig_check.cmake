# The trigonometry of the browser build against MPFR's values:
# trig_oracle_cases (native, MPFR) writes the cases, the wasm check reads them
# under node and names the first differences.
#   cmake -DNODE=node -DCASES=trig_oracle_cases -DCHECK=wasm_trig_check.js -DOUT=dir -P this
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${CASES} 20000 OUTPUT_FILE ${OUT}/cases.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "trig_oracle_cases failed: ${status}")
endif()
execute_process(COMMAND ${NODE} ${CHECK} INPUT_FILE ${OUT}/cases.txt RESULT_VARIABLE status
  OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the WebAssembly trigonometry check failed (exit status ${status})")
endif()
