# Writes the page into the build folder, and the one list of what the page
# loads, page_files.json: each file's size and SHA-256. The page gets the
# sizes and digests of the files it downloads (its progress indicator, and
# telling a damaged file from a whole one); the page server serves the files
# listed and nothing else.
# cmake -DSOURCE_DIR=web -DOUTPUT_DIR=build-web "-DLINKED=a.js|b.css" -P page_files.cmake
# LINKED: the page's own files besides index.html, copied as they are.

# {"bytes": N, "sha256": "..."} of a file in the build folder.
function(describe name out)
  file(SIZE ${OUTPUT_DIR}/${name} size)
  file(SHA256 ${OUTPUT_DIR}/${name} digest)
  set(${out} "\"${name}\": { \"bytes\": ${size}, \"sha256\": \"${digest}\" }" PARENT_SCOPE)
endfunction()

set(downloaded "")
set(sizes "")
foreach(name strandix.js strandix.wasm strandix.data)
  describe(${name} entry)
  list(APPEND downloaded "${entry}")
  file(SIZE ${OUTPUT_DIR}/${name} size)
  list(APPEND sizes "\"${name}\": ${size}")
endforeach()
list(JOIN sizes ", " joined)
set(STRANDIX_FILES "{ ${joined} }")
configure_file(${SOURCE_DIR}/index.html ${OUTPUT_DIR}/index.html @ONLY)

string(REPLACE "|" ";" linked "${LINKED}")
set(entries "")
foreach(name index.html ${linked})
  if(NOT name STREQUAL "index.html")
    configure_file(${SOURCE_DIR}/${name} ${OUTPUT_DIR}/${name} COPYONLY)
  endif()
  describe(${name} entry)
  list(APPEND entries "${entry}")
endforeach()
list(APPEND entries ${downloaded})
list(JOIN entries ",\n  " joined)
file(WRITE ${OUTPUT_DIR}/page_files.json.new "{\n  ${joined}\n}\n")
file(RENAME ${OUTPUT_DIR}/page_files.json.new ${OUTPUT_DIR}/page_files.json)
