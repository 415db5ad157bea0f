find_package(X11 REQUIRED)
# Closes a window the way a window manager does: a WM_DELETE_WINDOW message.
add_executable(close_window e2e/close_window.cpp)
target_link_libraries(close_window PRIVATE X11::X11)

add_test(NAME e2e_smoke
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/smoke.sh $<TARGET_FILE:strandix> $<TARGET_FILE:close_window>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_smoke PROPERTIES TIMEOUT 120 LABELS e2e)
