# The page's session scripts under node, against a stand-in DOM and Module
# (tests/page/stand_ins.mjs), with the codes the build writes from the C++:
# each control's wiring and what the page shows from the session's figures.
find_program(NODE node)
if(NODE)
  set(PAGE_INTERFACE_JS ${CMAKE_BINARY_DIR}/session_interface.js)
  include(${CMAKE_SOURCE_DIR}/web/tools/page_interface.cmake)
  add_test(NAME page_scripts
    COMMAND ${NODE} --test-reporter=tap ${CMAKE_CURRENT_SOURCE_DIR}/page/page_scripts.test.mjs ${PAGE_INTERFACE_JS})
  strandix_tests(QUIET 2 QUICK NEEDS page_interface TESTS page_scripts)
else()
  add_test(NAME page_scripts
    COMMAND ${CMAKE_COMMAND} -E echo "skipped: node not found (the nodejs package): the page's session scripts are not tested")
  set_tests_properties(page_scripts PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
  strandix_tests(QUIET 2 QUICK TESTS page_scripts)
endif()
