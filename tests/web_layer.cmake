# The browser layer's own logic, natively and without a browser: the
# batching against the GL recorder, with the desktop calls renamed as in the
# browser build; the page's touch and mouse mappings under node's test runner.
add_library(web_desktop_calls STATIC web_layer/desktop_calls.cpp)
target_compile_options(web_desktop_calls PRIVATE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/web/glue/desktop_renames.h")
target_link_libraries(web_desktop_calls PUBLIC OpenGL::GL OpenGL::GLU GLUT::GLUT)

# A batch's bytes made few (64 vertices of 36 bytes) so that the
# batches are cut as they are in the browser under the real size.
add_executable(web_batching_tests
  web_layer/batching_test.cpp
  web_layer/stand_ins.cpp
  ${PROJECT_SOURCE_DIR}/web/gl/batching.cpp
  ${PROJECT_SOURCE_DIR}/web/gl/flushing_calls.cpp)
target_compile_definitions(web_batching_tests PRIVATE WEB_BATCH_BYTES=2304)
target_link_libraries(web_batching_tests PRIVATE web_desktop_calls gl_recorder strandix_gtest_main)
strandix_gtests(web_batching_tests QUIET 2 QUICK)

# node comes with the browser build's packages (scripts/lib/deps.sh), and
# scripts/test --quick installs it. Without it the tests are still there, and
# report themselves skipped, saying why. The page's touch and mouse mappings
# (which events reach the program, as what).
find_program(NODE node)
foreach(name touch_gestures mouse_gestures)
  if(NODE)
    add_test(NAME web_${name}
      COMMAND ${NODE} --test --test-reporter=tap ${CMAKE_CURRENT_SOURCE_DIR}/web_layer/${name}_test.mjs)
  else()
    add_test(NAME web_${name}
      COMMAND ${CMAKE_COMMAND} -E echo "skipped: node not found (the nodejs package): web/page/${name}.js is not tested")
    set_tests_properties(web_${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
  endif()
  strandix_tests(QUIET 2 QUICK TESTS web_${name})
endforeach()
