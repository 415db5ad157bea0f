# The codes that cross between the session and the page
# (session/session_interface.h), written for the page as session_interface.js
# by page_interface_writer.cpp: compiled by Emscripten and run under node in
# the page's build, natively in the desktop build for the page's node tests.
# Include with PAGE_INTERFACE_JS set to the file to write; the target
# page_interface makes it.
add_executable(page_interface_writer ${CMAKE_CURRENT_LIST_DIR}/page_interface_writer.cpp)
if(EMSCRIPTEN)
  target_link_options(page_interface_writer PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
endif()
add_custom_command(OUTPUT ${PAGE_INTERFACE_JS}
  COMMAND page_interface_writer ${PAGE_INTERFACE_JS}
  DEPENDS page_interface_writer
  COMMENT "Writing session_interface.js")
add_custom_target(page_interface ALL DEPENDS ${PAGE_INTERFACE_JS})
