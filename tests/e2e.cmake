find_package(X11 REQUIRED)
# Closes a window the way a window manager does: a WM_DELETE_WINDOW message.
add_executable(close_window e2e/close_window.cpp)
target_link_libraries(close_window PRIVATE X11::X11)

# Random input against the sanitizer build of the program.
if(STRANDIX_SANITIZE)
  add_test(NAME e2e_soak
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/soak.sh $<TARGET_FILE:strandix> $<TARGET_FILE:close_window>
      $<TARGET_FILE:hold_frames>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  strandix_tests(QUIET 70 LABELS e2e TESTS e2e_soak)
endif()

# memcheck on the optimised program (valgrind and ASan do not mix).
if(NOT STRANDIX_SANITIZE)
  add_test(NAME e2e_valgrind
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/valgrind.sh $<TARGET_FILE:strandix> $<TARGET_FILE:close_window>
      $<TARGET_FILE:hold_frames>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  strandix_tests(QUIET 60 LABELS e2e valgrind TESTS e2e_valgrind)
endif()

# Questions about screenshots (pixels, colour classes, projections, where the
# shadows belong) for the picture tests; the browser tests ask it for
# projections and the light (web.cmake). The colour classes are data the
# browser tests read too.
add_executable(e2e_probe e2e/probe.cpp)
target_link_libraries(e2e_probe PRIVATE strandix_sim view_projection PNG::PNG)
strandix_source_files(e2e_probe COLOUR_CLASSES_FILE=tests/support/colour_classes.txt)

# The numbers the docs quote from the program (the window, the orbit rate),
# against the program's own, which the probe prints.
add_test(NAME doc_quotes
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/doc_quotes_test.sh $<TARGET_FILE:e2e_probe>
    ${CMAKE_SOURCE_DIR})
strandix_tests(QUIET 1 QUICK NEEDS e2e_probe TESTS doc_quotes)

# Preloaded into the program: reports its frames and holds it at chosen ones.
add_library(hold_frames SHARED e2e/hold_frames.cpp)
target_link_libraries(hold_frames PRIVATE OpenGL::GL X11::X11 ${CMAKE_DL_LIBS})
# Preloading reaches every process a test starts on the way to the program,
# the shells of the sanitizer wrapper included; with a sanitizer runtime of
# its own the library would put that runtime first in processes that have
# none, and ASan refuses to start behind anything.
foreach(property COMPILE_OPTIONS LINK_OPTIONS)
  get_target_property(options hold_frames ${property})
  if(options)
    list(FILTER options EXCLUDE REGEX "sanitize")
    set_target_properties(hold_frames PROPERTIES ${property} "${options}")
  endif()
endforeach()

# The real program's window, and its floor with and without its image file.
add_test(NAME e2e_floor_texture
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/floor_texture.sh $<TARGET_FILE:strandix>
    $<TARGET_FILE:close_window> $<TARGET_FILE:e2e_probe> ${CMAKE_BINARY_DIR}/tex_tile.png
    $<TARGET_FILE:hold_frames>
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
strandix_tests(QUIET 20 LABELS e2e TESTS e2e_floor_texture)

# The picture and the mouse, in the optimised build only: under the
# sanitizers the soak drives the same input paths, at random and for longer.
if(NOT STRANDIX_SANITIZE)
  add_test(NAME e2e_picture
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/picture.sh $<TARGET_FILE:strandix> $<TARGET_FILE:e2e_probe>
      $<TARGET_FILE:hold_frames>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  strandix_tests(QUIET 30 LABELS e2e TESTS e2e_picture)

  add_test(NAME e2e_interaction
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/interaction.sh $<TARGET_FILE:strandix> $<TARGET_FILE:e2e_probe>
      $<TARGET_FILE:hold_frames>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  strandix_tests(QUIET 30 LABELS e2e TESTS e2e_interaction)
endif()
