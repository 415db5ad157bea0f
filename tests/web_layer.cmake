# The browser layer's own logic, natively and without a browser: the
# batching against the GL recorder, with the desktop calls renamed as in the
# browser build; the page's touch mapping under node's test runner.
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
# scripts/test --quick installs it. Without it the test is still there, and
# reports itself skipped, saying why.
find_program(NODE node)
if(NODE)
  add_test(NAME web_touch_gestures
    COMMAND ${NODE} --test --test-reporter=tap ${CMAKE_CURRENT_SOURCE_DIR}/web_layer/touch_gestures_test.mjs)
else()
  add_test(NAME web_touch_gestures
    COMMAND ${CMAKE_COMMAND} -E echo "skipped: node not found (the nodejs package): the page's touch mapping is not tested")
  set_tests_properties(web_touch_gestures PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
endif()
strandix_tests(QUIET 2 QUICK TESTS web_touch_gestures)


# The offline worker as the page's build writes it (web/tools/offline_worker.mjs).
if(NODE)
  add_test(NAME web_offline_worker
    COMMAND ${NODE} --test --test-reporter=tap ${CMAKE_CURRENT_SOURCE_DIR}/web_layer/offline_worker_test.mjs)
else()
  add_test(NAME web_offline_worker
    COMMAND ${CMAKE_COMMAND} -E echo "skipped: node not found (the nodejs package): the offline worker's build is not tested")
  set_tests_properties(web_offline_worker PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
endif()
strandix_tests(QUIET 2 QUICK TESTS web_offline_worker)
