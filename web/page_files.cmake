# Writes the page into the build folder with the sizes of the files it
# downloads, for its progress indicator (fetch does not say how much of a
# compressed response is still to come).
# cmake -DSOURCE=index.html -DOUTPUT_DIR=build-web -P page_files.cmake
set(entries "")
foreach(name strandix.js strandix.wasm strandix.data)
  file(SIZE ${OUTPUT_DIR}/${name} size)
  list(APPEND entries "\"${name}\": ${size}")
endforeach()
list(JOIN entries ", " joined)
set(STRANDIX_FILES "{ ${joined} }")
configure_file(${SOURCE} ${OUTPUT_DIR}/index.html @ONLY)
