# The reference's rule holds: doxygen, run as the build runs it, passes on a
# copy of the public headers and fails once one parameter's @param is gone,
# naming that parameter.
# cmake -DDOXYGEN=... -DTEMPLATE=docs/Doxyfile.in -DROOT=SOURCE -DWORK=DIR -P check_reference.cmake
set(PROJECT_VERSION test)
file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/include/zvxlab.h ${ROOT}/include/zvxlab_codes.h DESTINATION ${WORK}/include)
set(ZVX_DOXYGEN_INPUT "${WORK}/include/zvxlab.h ${WORK}/include/zvxlab_codes.h")
set(ZVX_DOXYGEN_OUTPUT ${WORK}/out)
set(ZVX_DOXYGEN_STRIP ${WORK}/include)
set(ZVX_DOXYGEN_MAINPAGE "")
configure_file(${TEMPLATE} ${WORK}/Doxyfile @ONLY)

function(run_doxygen expect_ok)
  execute_process(COMMAND ${DOXYGEN} ${WORK}/Doxyfile WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}" PARENT_SCOPE)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "doxygen fails on the headers as they are (${rc}):\n${out}${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "doxygen passes a parameter without its @param")
  endif()
endfunction()

run_doxygen(TRUE)

# ZVX_DrawBarcode's `wide` loses its line.
file(READ ${WORK}/include/zvxlab.h header)
string(REGEX REPLACE "\n \\* @param wide [^\n]*\n( \\*   [^\n]*\n)*" "\n" cut "${header}")
if(cut STREQUAL header)
  message(FATAL_ERROR "zvxlab.h has no `@param wide` to remove")
endif()
file(WRITE ${WORK}/include/zvxlab.h "${cut}")
run_doxygen(FALSE)
if(NOT said MATCHES "ZVX_DrawBarcode" OR NOT said MATCHES "wide")
  message(FATAL_ERROR "doxygen failed without naming ZVX_DrawBarcode's `wide`:\n${said}")
endif()
