# The reference of the public headers: the target vesk_docs (./build.sh docs)
# runs Doxygen over them into <build>/docs/html/. Doxygen is looked for when
# the target runs, so a build folder made before it was installed serves.
set(VESK_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
set(VESK_DOCS_INPUT)
foreach(header IN LISTS VESK_PUBLIC_HEADERS)
  string(APPEND VESK_DOCS_INPUT " \"${PROJECT_SOURCE_DIR}/src/${header}\"")
endforeach()
find_program(VESK_DOCS_PYTHON NAMES python3 python)
configure_file(${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in ${VESK_DOCS_DIR}/Doxyfile @ONLY)
add_custom_target(vesk_docs
  COMMAND ${CMAKE_COMMAND} -DDOXYFILE=${VESK_DOCS_DIR}/Doxyfile -DWARNINGS=${VESK_DOCS_DIR}/warnings.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/RunDoxygen.cmake
  WORKING_DIRECTORY ${VESK_DOCS_DIR}
  COMMENT "Doxygen: the reference of the public headers into ${VESK_DOCS_DIR}/html"
  VERBATIM)
