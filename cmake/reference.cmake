# The C reference: doxygen makes HTML and man pages (section 3: a page per
# header and per group, and a link page per function, so that
# `man 3 ZVX_DrawBarcode` finds it) from the public headers at build time,
# and installs them with the development component. An export or a parameter
# without its comment fails the build (docs/Doxyfile.in: warnings are errors).
# Without doxygen there is no reference, and the build says so.
find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)  # tidies the man pages
if(NOT DOXYGEN_FOUND OR NOT Python3_Interpreter_FOUND)
  message(STATUS "zvxlab reference not built: doxygen or python3 missing")
  return()
endif()

set(ZVX_REFERENCE_DIR ${PROJECT_BINARY_DIR}/reference)
set(ZVX_REFERENCE_HEADERS ${PROJECT_SOURCE_DIR}/include/zvxlab.h
                          ${PROJECT_SOURCE_DIR}/include/zvxlab_codes.h
                          ${PROJECT_SOURCE_DIR}/include/zvx.h)
if(ZVX_PREVIEW)
  list(APPEND ZVX_REFERENCE_HEADERS ${PROJECT_SOURCE_DIR}/include/zvxlab_preview.h)
endif()
set(ZVX_REFERENCE_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/reference.md)

# The Doxyfile's values (docs/Doxyfile.in); tests/check_reference.cmake sets
# the same ones for its copy of the headers.
list(JOIN ZVX_REFERENCE_HEADERS " " ZVX_DOXYGEN_INPUT)
string(PREPEND ZVX_DOXYGEN_INPUT "${ZVX_REFERENCE_MAINPAGE} ")
set(ZVX_DOXYGEN_OUTPUT ${ZVX_REFERENCE_DIR})
set(ZVX_DOXYGEN_STRIP "${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/docs")
set(ZVX_DOXYGEN_MAINPAGE ${ZVX_REFERENCE_MAINPAGE})
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)

# A fresh output each time, so that no page of a function since removed stays.
set(ZVX_REFERENCE_STAMP ${ZVX_REFERENCE_DIR}/reference.stamp)
add_custom_command(OUTPUT ${ZVX_REFERENCE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZVX_REFERENCE_DIR}/html ${ZVX_REFERENCE_DIR}/man
  COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/Doxyfile
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/reference_man_pages.py
          ${ZVX_REFERENCE_DIR}/man/man3
  COMMAND ${CMAKE_COMMAND} -E touch ${ZVX_REFERENCE_STAMP}
  DEPENDS ${ZVX_REFERENCE_HEADERS} ${ZVX_REFERENCE_MAINPAGE} ${PROJECT_SOURCE_DIR}/docs/Doxyfile.in
          ${PROJECT_BINARY_DIR}/Doxyfile ${PROJECT_SOURCE_DIR}/cmake/reference_man_pages.py
  COMMENT "Making the C reference (HTML and man pages) with doxygen"
  VERBATIM)
add_custom_target(reference ALL DEPENDS ${ZVX_REFERENCE_STAMP})

install(DIRECTORY ${ZVX_REFERENCE_DIR}/html/
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libzvxlab-dev/html COMPONENT development)
install(DIRECTORY ${ZVX_REFERENCE_DIR}/man/man3/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
        COMPONENT development)
