find_package(X11 REQUIRED)
# Closes a window the way a window manager does: a WM_DELETE_WINDOW message.
add_executable(close_window e2e/close_window.cpp)
target_link_libraries(close_window PRIVATE X11::X11)

# Random input against the sanitizer build of the program.
if(STRANDIX_SANITIZE)
  add_test(NAME e2e_soak
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/soak.sh $<TARGET_FILE:strandix> $<TARGET_FILE:close_window>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e_soak PROPERTIES TIMEOUT 300 LABELS e2e)
endif()

# memcheck on the optimised program (valgrind and ASan do not mix).
if(NOT STRANDIX_SANITIZE)
  add_test(NAME e2e_valgrind
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/valgrind.sh $<TARGET_FILE:strandix> $<TARGET_FILE:close_window>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e_valgrind PROPERTIES TIMEOUT 300 LABELS "e2e;valgrind")
endif()

# Questions about screenshots (pixels, colour classes, projections) for the picture tests.
add_executable(e2e_probe e2e/probe.cpp)
target_link_libraries(e2e_probe PRIVATE PNG::PNG)

# The real program's window, and its floor with and without its image file.
add_test(NAME e2e_floor_texture
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/floor_texture.sh $<TARGET_FILE:strandix>
    $<TARGET_FILE:close_window> $<TARGET_FILE:e2e_probe> ${CMAKE_BINARY_DIR}/tex_tile.png
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_floor_texture PROPERTIES TIMEOUT 120 LABELS e2e)

add_test(NAME e2e_picture
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/picture.sh $<TARGET_FILE:strandix> $<TARGET_FILE:e2e_probe>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_picture PROPERTIES TIMEOUT 240 LABELS e2e)

add_test(NAME e2e_interaction
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/interaction.sh $<TARGET_FILE:strandix> $<TARGET_FILE:e2e_probe>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_interaction PROPERTIES TIMEOUT 300 LABELS e2e)
