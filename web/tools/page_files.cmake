# Writes the page into the build folder, and the one list of what the page
# loads, page_files.json: each file's size and SHA-256. The page gets the
# sizes and digests of the files it downloads in files.js (its progress
# indicator: fetch does not say how much of a compressed response is still to
# come; and telling a damaged file from a whole one); the page server serves
# the files listed and nothing else.
# cmake -DSOURCE_DIR=web -DOUTPUT_DIR=build-web "-DLINKED=a.js|b.css" "-DEMBEDDED=a.js|c.js" -DNODE=node
#   "-DICONS=a.png|b.png" -DPAGE_BACKGROUND=#rrggbb -DPAGE_DESCRIPTION=text -P page_files.cmake
# LINKED: the page's own files besides index.html (paths under web/), copied
# as they are beside it; the scripts among them must pass node --check.
# EMBEDDED: the same for the embed form, embed.html, written beside it.
# ON_DEMAND: the page's modules that load only when asked for (paths under
# web/), served as its scripts are but given no tag; MUXER: the muxer's
# bundle they import, copied as mediabunny.mjs. Both are listed with
# "onDemand": true, so that the first load's size can be told apart.
# WRITTEN: scripts the build wrote into the build folder from the C++
# (session_interface.js), loaded after files.js and before the page's own.
# ICONS: the icons the build drew into OUTPUT_DIR. PAGE_BACKGROUND and
# PAGE_DESCRIPTION go into index.html's head and the web app manifest. Last,
# the offline worker is written for exactly the files listed
# (offline_worker.mjs) and listed with them.

# {"bytes": N, "sha256": "..."} of a file in the build folder.
function(describe name out)
  file(SIZE ${OUTPUT_DIR}/${name} size)
  file(SHA256 ${OUTPUT_DIR}/${name} digest)
  set(${out} "\"${name}\": { \"bytes\": ${size}, \"sha256\": \"${digest}\"${ARGN} }" PARENT_SCOPE)
endfunction()

set(downloaded "")
foreach(name strandix.js strandix.wasm tex_tile.png)
  describe(${name} entry)
  list(APPEND downloaded "${entry}")
endforeach()
list(JOIN downloaded ",\n  " joined)
file(WRITE ${OUTPUT_DIR}/files.js.new
  "'use strict';\n// Written by the build (web/tools/page_files.cmake): the files the page downloads,\n"
  "// in the order it hands them to Emscripten, their sizes in bytes and SHA-256.\n"
  "const STRANDIX_FILES = {\n  ${joined},\n};\n")
file(COPY_FILE ${OUTPUT_DIR}/files.js.new ${OUTPUT_DIR}/files.js ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT_DIR}/files.js.new)

# index.html with the program's window size (app/view.h) and the tags of the
# page's own files, in their order.
string(REPLACE "|" ";" linked "${LINKED}")
foreach(side WIDTH HEIGHT)
  file(STRINGS ${SOURCE_DIR}/../app/view.h line REGEX "^constexpr int WINDOW_${side} = [0-9]+;")
  string(REGEX MATCH "= ([0-9]+)" line "${line}")
  set(WINDOW_${side} "${CMAKE_MATCH_1}")
  if(NOT WINDOW_${side} MATCHES "^[0-9]+$")
    message(FATAL_ERROR "app/view.h: no WINDOW_${side} the page can read")
  endif()
endforeach()
# Its shape, as the smallest ratio of whole numbers (4 / 3).
set(a ${WINDOW_WIDTH})
set(b ${WINDOW_HEIGHT})
while(b GREATER 0)
  math(EXPR r "${a} % ${b}")
  set(a ${b})
  set(b ${r})
endwhile()
math(EXPR across "${WINDOW_WIDTH} / ${a}")
math(EXPR down "${WINDOW_HEIGHT} / ${a}")
set(WINDOW_SHAPE "${across} / ${down}")
string(REPLACE "|" ";" written "${WRITTEN}")
# A page (index.html, embed.html) written with the tags of `files`, its own
# files in their order, after files.js and the written scripts.
function(write_page page files)
  set(PAGE_STYLES "")
  set(PAGE_SCRIPTS "<script src=\"files.js\"></script>")
  foreach(name ${written})
    string(APPEND PAGE_SCRIPTS "\n<script src=\"${name}\"></script>")
  endforeach()
  foreach(path ${files})
    get_filename_component(name ${path} NAME)
    if(path MATCHES "\\.css$")
      string(APPEND PAGE_STYLES "<link rel=\"stylesheet\" href=\"${name}\">\n")
    elseif(path MATCHES "\\.js$")
      string(APPEND PAGE_SCRIPTS "\n<script src=\"${name}\"></script>")
    endif()
  endforeach()
  string(STRIP "${PAGE_STYLES}" PAGE_STYLES)
  configure_file(${SOURCE_DIR}/page/${page} ${OUTPUT_DIR}/${page} @ONLY)
endfunction()
write_page(index.html "${linked}")
# The embed form: its own files are among the page's or its own.
string(REPLACE "|" ";" embedded "${EMBEDDED}")
write_page(embed.html "${embedded}")
list(APPEND linked ${embedded})
list(REMOVE_DUPLICATES linked)

set(entries "")
string(REPLACE "|" ";" on_demand "${ON_DEMAND}")
foreach(path ${linked} ${on_demand})
  if(path MATCHES "\\.m?js$")
    execute_process(COMMAND ${NODE} --check ${SOURCE_DIR}/${path}
      RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "web/${path} is not valid JavaScript:\n${error}")
    endif()
  endif()
  get_filename_component(name ${path} NAME)
  if(path MATCHES "\\.m?js$")
    # Served minified, checked again.
    get_filename_component(extension ${path} LAST_EXT)
    set(minified ${OUTPUT_DIR}/${name}.min${extension})
    execute_process(COMMAND ${NODE} ${SOURCE_DIR}/tools/minify_script.mjs ${SOURCE_DIR}/${path}
        ${minified}
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${NODE} --check ${minified}
      RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "web/${path} minified is not valid JavaScript:\n${error}")
    endif()
    file(COPY_FILE ${minified} ${OUTPUT_DIR}/${name} ONLY_IF_DIFFERENT)
    file(REMOVE ${minified})
  else()
    configure_file(${SOURCE_DIR}/${path} ${OUTPUT_DIR}/${name} COPYONLY)
  endif()
endforeach()
# The web app manifest, with the page's name for its colour and words.
configure_file(${SOURCE_DIR}/page/manifest.webmanifest ${OUTPUT_DIR}/manifest.webmanifest @ONLY)
string(REPLACE "|" ";" icons "${ICONS}")
foreach(path index.html embed.html ${linked} files.js ${written} manifest.webmanifest ${icons})
  get_filename_component(name ${path} NAME)
  describe(${name} entry)
  list(APPEND entries "${entry}")
endforeach()
list(APPEND entries ${downloaded})
file(COPY_FILE ${MUXER} ${OUTPUT_DIR}/mediabunny.mjs ONLY_IF_DIFFERENT)
foreach(path ${on_demand} mediabunny.mjs)
  get_filename_component(name ${path} NAME)
  describe(${name} entry ", \"onDemand\": true")
  list(APPEND entries "${entry}")
endforeach()
list(JOIN entries ",\n  " joined)
file(WRITE ${OUTPUT_DIR}/page_files.json.new "{\n  ${joined}\n}\n")
# The offline worker, written for the files listed and then listed itself;
# its code served like the page's scripts.
execute_process(COMMAND ${NODE} ${SOURCE_DIR}/tools/minify_script.mjs ${SOURCE_DIR}/page/offline_worker.js
    ${OUTPUT_DIR}/offline_worker.code.js
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NODE} ${SOURCE_DIR}/tools/offline_worker.mjs ${OUTPUT_DIR}
    ${OUTPUT_DIR}/offline_worker.code.js ${OUTPUT_DIR}/page_files.json.new
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT_DIR}/offline_worker.code.js)
execute_process(COMMAND ${NODE} --check ${OUTPUT_DIR}/offline_worker.js
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "web/page/offline_worker.js as written for the build is not valid JavaScript:\n${error}")
endif()
file(RENAME ${OUTPUT_DIR}/page_files.json.new ${OUTPUT_DIR}/page_files.json)
