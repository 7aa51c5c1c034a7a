# cmake -P check-zip.cmake -DBUILD=...: makes the package of a Windows build
# and fails unless its zip holds what a Windows caller needs.
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP WORKING_DIRECTORY ${BUILD}
                OUTPUT_VARIABLE out COMMAND_ERROR_IS_FATAL ANY)
file(GLOB zips ${BUILD}/packages/zvxlab-*-win*.zip)
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one zip in ${BUILD}/packages, found: ${zips}\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zips} OUTPUT_VARIABLE listing
                COMMAND_ERROR_IS_FATAL ANY)
foreach(file bin/ZVXLAB.DLL lib/libZVXLAB.dll.a lib/ZVXLAB.lib lib/zvxlab.def include/zvxlab.h bin/ZVX.DLL include/zvx.h
             include/zvxlab_codes.h lib/cmake/zvxlab/zvxlabConfig.cmake)
  if(NOT listing MATCHES "/${file}\n")
    message(FATAL_ERROR "${zips} lacks ${file}:\n${listing}")
  endif()
endforeach()
message(STATUS "${zips}:\n${listing}")
