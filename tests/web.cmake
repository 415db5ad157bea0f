# The browser build (scripts/web) in headless Chromium and Firefox, when its
# folder is given: the page and its picture, the mouse, the session controls
# and links (the golden recordings' hashes against the native ones), and the
# picture against the desktop program's under
# Xvfb after the same frames.
set(STRANDIX_WEB_BUILD "" CACHE PATH "Folder of the browser build to test (scripts/web makes build-web/)")
if(STRANDIX_WEB_BUILD)
  find_program(NODE node REQUIRED)
  # node's test runner, TAP output, one line a check. The driver,
  # puppeteer-core, comes from the root's node_modules (npm ci).
  set(NODE_TEST ${NODE} --test-reporter=tap)

  # Each browser test runs in both engines: web_page_chromium, web_page_firefox, ...
  foreach(engine chromium firefox)
    foreach(name page input failure frame)
      add_test(NAME web_${name}_${engine}
        COMMAND ${NODE_TEST}
          ${CMAKE_CURRENT_SOURCE_DIR}/web/${name}_test.mjs ${STRANDIX_WEB_BUILD})
      strandix_tests(QUIET 60 NEEDS e2e_probe TESTS web_${name}_${engine})
    endforeach()
    # A phone, short screens and a dense screen; their screenshots stay in
    # web-shots/.
    foreach(name phone fit dense)
      add_test(NAME web_${name}_${engine}
        COMMAND ${NODE_TEST}
          ${CMAKE_CURRENT_SOURCE_DIR}/web/${name}_test.mjs ${STRANDIX_WEB_BUILD}
          ${CMAKE_BINARY_DIR}/web-shots/${name}-${engine}.png)
      strandix_tests(QUIET 60 NEEDS e2e_probe TESTS web_${name}_${engine})
    endforeach()

    # The page's session: pause, step, restart and the overlay; every golden
    # recording replayed from its link (at full speed, without drawing) to
    # the native hashes; bad links.
    add_test(NAME web_session_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/session_test.mjs ${STRANDIX_WEB_BUILD}
        $<TARGET_FILE:strandix-replay> ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings)
    strandix_tests(QUIET 40 NEEDS strandix-replay TESTS web_session_${engine})

    # The timeline: links to a frame, seeks through every golden recording,
    # taking the rope over, files, keys, finger-sized controls (screenshots
    # in web-shots/).
    add_test(NAME web_timeline_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/timeline_test.mjs ${STRANDIX_WEB_BUILD}
        $<TARGET_FILE:strandix-replay> ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings
        ${CMAKE_BINARY_DIR}/web-shots)
    strandix_tests(QUIET 60 NEEDS strandix-replay TESTS web_timeline_${engine})

    # Every control of the page pressed as a visitor presses it, each
    # outcome against the session's or the native tool's answer.
    add_test(NAME web_controls_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/controls_test.mjs ${STRANDIX_WEB_BUILD}
        $<TARGET_FILE:strandix-replay> ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings)
    strandix_tests(QUIET 60 NEEDS strandix-replay TESTS web_controls_${engine})
    # The clip's marks and the band over the timeline; Save picture's PNG
    # against the canvas's pixels (screenshots in web-shots/); Export clip's
    # video decoded by ffprobe and ffmpeg, and Cancel.
    add_test(NAME web_clip_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/clip_test.mjs ${STRANDIX_WEB_BUILD}
        ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings ${CMAKE_BINARY_DIR}/web-shots)
    strandix_tests(QUIET 40 TESTS web_clip_${engine})

    # The picture against the desktop's own (its display pass and GL,
    # offscreen) at frames of golden recordings, pixel by pixel: both
    # pictures stay in web-shots/desktop/.
    add_test(NAME web_vs_desktop_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/desktop_pictures.mjs ${STRANDIX_WEB_BUILD}
        $<TARGET_FILE:strandix-replay> ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings
        ${CMAKE_BINARY_DIR}/web-shots/desktop)
    strandix_tests(QUIET 40 NEEDS strandix-replay floor_tile TESTS web_vs_desktop_${engine})

    # The embed form in an iframe of another origin's page: links, keys only
    # while focused, no scroll bars at three sizes (screenshots in web-shots/).
    add_test(NAME web_embed_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/embed_test.mjs ${STRANDIX_WEB_BUILD}
        $<TARGET_FILE:strandix-replay> ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings
        ${CMAKE_BINARY_DIR}/web-shots)
    strandix_tests(QUIET 40 NEEDS strandix-replay TESTS web_embed_${engine})

    # The page by keyboard: Tab, Enter, the slider's words, the rope pulled
    # and the view turned from the picture's keys and replayed natively,
    # reduced motion (a screenshot in web-shots/).
    add_test(NAME web_keyboard_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/keyboard_test.mjs ${STRANDIX_WEB_BUILD}
        $<TARGET_FILE:strandix-replay> ${CMAKE_BINARY_DIR}/web-shots)
    strandix_tests(QUIET 40 NEEDS strandix-replay TESTS web_keyboard_${engine})

    # axe-core's rules in the page's states: no link, the overlay on, a
    # link's dialog, a failure, the embed form.
    add_test(NAME web_axe_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/axe_test.mjs ${STRANDIX_WEB_BUILD})
    strandix_tests(QUIET 30 TESTS web_axe_${engine})

    # Offline after one visit (a query, a link and a file with the server
    # stopped) and a new build taking over whole.
    add_test(NAME web_offline_${engine}
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/offline_test.mjs ${STRANDIX_WEB_BUILD}
        ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings)
    strandix_tests(QUIET 100 TESTS web_offline_${engine})

    get_property(engine_tests DIRECTORY PROPERTY TESTS)
    list(FILTER engine_tests INCLUDE REGEX "^web_.*_${engine}$")
    # The picture checks ask the desktop tests' probe where the view puts a
    # point (tests/web/probes.mjs).
    set_tests_properties(${engine_tests} PROPERTIES LABELS "web;${engine}"
      ENVIRONMENT "STRANDIX_BROWSER=${engine};STRANDIX_PROBE=$<TARGET_FILE:e2e_probe>")

    # The page as a browser without WebGL 2 shows it, through WebGL 1, its
    # fallback: the frame and the picture against the desktop's.
    add_test(NAME web_frame_${engine}_webgl1
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/frame_test.mjs ${STRANDIX_WEB_BUILD})
    strandix_tests(QUIET 60 NEEDS e2e_probe TESTS web_frame_${engine}_webgl1)
    add_test(NAME web_vs_desktop_${engine}_webgl1
      COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/desktop_pictures.mjs ${STRANDIX_WEB_BUILD}
        $<TARGET_FILE:strandix-replay> ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings
        ${CMAKE_BINARY_DIR}/web-shots/desktop)
    strandix_tests(QUIET 40 NEEDS strandix-replay floor_tile TESTS web_vs_desktop_${engine}_webgl1)
    set_tests_properties(web_frame_${engine}_webgl1 web_vs_desktop_${engine}_webgl1 PROPERTIES
      LABELS "web;${engine}"
      ENVIRONMENT "STRANDIX_BROWSER=${engine};STRANDIX_WEBGL=1;STRANDIX_PROBE=$<TARGET_FILE:e2e_probe>")
  endforeach()

  # Installable: Chromium's own check (its DevTools protocol; Firefox has
  # none), the icons the build drew, and files the system opens with the
  # page (launchQueue, Chromium's only).
  add_test(NAME web_install_chromium
    COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/install_test.mjs ${STRANDIX_WEB_BUILD}
      $<TARGET_FILE:strandix-replay> ${CMAKE_CURRENT_SOURCE_DIR}/golden/recordings)
  strandix_tests(QUIET 30 LABELS web chromium NEEDS strandix-replay TESTS web_install_chromium)
  set_tests_properties(web_install_chromium PROPERTIES ENVIRONMENT STRANDIX_BROWSER=chromium)

  # Lighthouse's accessibility, best practices and SEO in its desktop and
  # mobile presets (its reports in web-shots/).
  add_test(NAME web_lighthouse_chromium
    COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/lighthouse_test.mjs ${STRANDIX_WEB_BUILD}
      ${CMAKE_BINARY_DIR}/web-shots)
  strandix_tests(QUIET 60 LABELS web chromium TESTS web_lighthouse_chromium)
  set_tests_properties(web_lighthouse_chromium PROPERTIES ENVIRONMENT STRANDIX_BROWSER=chromium)

  # Sessions recorded by driving the page (mouse and fingers) in each engine,
  # replayed from their links in the other and by the native tool.
  add_test(NAME web_recorded
    COMMAND ${NODE_TEST} ${CMAKE_CURRENT_SOURCE_DIR}/web/recorded_test.mjs ${STRANDIX_WEB_BUILD}
      $<TARGET_FILE:strandix-replay>)
  strandix_tests(QUIET 50 LABELS web chromium firefox NEEDS strandix-replay TESTS web_recorded)

  # The desktop program held at the same frame (hold_frames, e2e.cmake).
  # Both pictures stay in web-shots/. A mean bound over the whole window
  # (0.22 measured); the pixel-by-pixel comparison is web_vs_desktop_ENGINE.
  add_test(NAME web_vs_desktop
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/compare_desktop.sh $<TARGET_FILE:strandix>
      $<TARGET_FILE:hold_frames> ${STRANDIX_WEB_BUILD} ${CMAKE_BINARY_DIR}/web-shots 300 0.3
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  strandix_tests(QUIET 40 LABELS web e2e TESTS web_vs_desktop)
else()
  # Without the browser build one test stands for the rest, reporting them
  # skipped and why: a run of the web tier is never an empty pass.
  add_test(NAME web_browser_build_missing
    COMMAND ${CMAKE_COMMAND} -E echo "skipped: no browser build to test (scripts/web makes build-web/, STRANDIX_WEB_BUILD names it)")
  set_tests_properties(web_browser_build_missing PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: "
    LABELS "web;chromium;firefox")
  strandix_tests(QUIET 1 TESTS web_browser_build_missing)
endif()
