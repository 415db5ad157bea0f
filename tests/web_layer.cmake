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

# The page's fixed-function GL natively (fixed_function_test.cpp): the
# program's drawing code twice, once through the layer onto a stand-in WebGL
# (the browser build's renames), once onto GL 1.1 in double (its own
# renames), in one program that compares every vertex.
set(page_gl_drawing
  ${PROJECT_SOURCE_DIR}/app/display.cpp
  ${PROJECT_SOURCE_DIR}/app/orbit_camera_view.cpp
  ${PROJECT_SOURCE_DIR}/app/startup_gl.cpp
  ${PROJECT_SOURCE_DIR}/render/material.cpp
  ${PROJECT_SOURCE_DIR}/render/scene_draw.cpp
  web_layer/stack_calls.cpp)
add_library(web_gl_drawing_through_layer STATIC ${page_gl_drawing})
target_compile_options(web_gl_drawing_through_layer PRIVATE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/web/glue/desktop_renames.h")
add_library(web_gl_drawing_reference STATIC ${page_gl_drawing} web_layer/reference_gl.cpp)
target_include_directories(web_gl_drawing_reference PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web_layer)
target_compile_options(web_gl_drawing_reference PRIVATE
  "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/web_layer/reference_renames.h")
foreach(copy web_gl_drawing_through_layer web_gl_drawing_reference)
  target_link_libraries(${copy} PUBLIC strandix_input)
endforeach()

# No GL library: the stand-in WebGL is the only GL there is. A batch's bytes
# made few, so that frames are cut into several batches.
add_executable(web_gl_tests
  web_layer/fixed_function_test.cpp
  web_layer/fake_webgl.cpp
  ${PROJECT_SOURCE_DIR}/web/gl/batching.cpp
  ${PROJECT_SOURCE_DIR}/web/gl/fixed_function.cpp
  ${PROJECT_SOURCE_DIR}/web/gl/flushing_calls.cpp
  ${PROJECT_SOURCE_DIR}/web/gl/gl_stand_ins.cpp)
target_compile_definitions(web_gl_tests PRIVATE WEB_GL_FIXED_FUNCTION_NATIVE WEB_BATCH_BYTES=65536)
target_include_directories(web_gl_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(web_gl_tests PRIVATE web_gl_drawing_through_layer web_gl_drawing_reference
  strandix_input strandix_gtest_main)
strandix_gtests(web_gl_tests QUIET 2 QUICK)

# The rope as WebGL 2 builds it on the GPU (web/gl/rope_stage.h): the
# shader's twin against the desktop's tube and shadows, recorded.
add_executable(web_rope_stage_tests web_layer/rope_stage_test.cpp)
target_link_libraries(web_rope_stage_tests PRIVATE gl_recorder strandix_sim strandix_trig
  strandix_gtest_main)
strandix_gtests(web_rope_stage_tests QUIET 2 QUICK)

# Scripts of the page's that run under node's test runner, no browser and no
# browser build: the touch and mouse mappings (which events reach the
# program, as what), and the page server (on a folder the test
# makes). node comes with the browser build's packages (scripts/lib/deps.sh),
# and scripts/test --quick installs it. Without it each test is still there,
# and reports itself skipped, saying why.
find_program(NODE node)
function(strandix_node_test name script what)
  if(NODE)
    add_test(NAME ${name}
      COMMAND ${NODE} --test --test-reporter=tap ${CMAKE_CURRENT_SOURCE_DIR}/${script})
  else()
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E echo "skipped: node not found (the nodejs package): ${what} is not tested")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
  endif()
endfunction()
strandix_node_test(web_touch_gestures web_layer/touch_gestures_test.mjs "the page's touch mapping")
strandix_node_test(web_mouse_gestures web_layer/mouse_gestures_test.mjs "the page's mouse mapping")
strandix_node_test(web_server web/serve_test.mjs "the page server")
# The offline worker as the page's build writes it (web/tools/offline_worker.mjs).
strandix_node_test(web_offline_worker web_layer/offline_worker_test.mjs "the offline worker's build")
strandix_tests(QUIET 2 QUICK TESTS web_touch_gestures web_mouse_gestures web_server web_offline_worker)
