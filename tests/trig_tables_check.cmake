# Fails when the kept trigonometry tables differ from what the generator
# writes now. -DGENERATOR=program -DKEPT=file -DOUT=scratch file
execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${KEPT} ${OUT} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${KEPT} differs from the generator's output ${OUT}")
endif()
