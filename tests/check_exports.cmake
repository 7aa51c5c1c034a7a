# cmake -P check_exports.cmake: fails unless the built library (unstripped)
# exports exactly the names of the exports' list, undecorated, and holds none
# of the fault injector's symbols. Inputs: LIBRARY (the .so or the DLL), NM,
# OBJDUMP (DLLs), EXPORTS (the list), FAULT (the injector's archive; none for
# the preview's library, which never links the core).
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exports.cmake)
zvx_read_exports(${EXPORTS} dll_names so_names def_text)

if(LIBRARY MATCHES "\\.(DLL|dll)$")
  set(expected ${dll_names})
  # The export name table of the PE header.
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  set(prefix "\t\\[ *[0-9]+\\] ")
else()
  set(expected ${so_names})
  # The dynamic symbols the .so defines.
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE dump
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" entries "${dump}")
  set(prefix "^[0-9a-f]+ [A-Za-z] ")
endif()
set(actual "")
foreach(entry ${entries})
  string(REGEX REPLACE "${prefix}" "" name "${entry}")
  list(APPEND actual ${name})
endforeach()
list(SORT expected)
list(SORT actual)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "exports of ${LIBRARY}:\n  ${actual}\nexpected:\n  ${expected}")
endif()

if(NOT FAULT)
  list(LENGTH actual count)
  message(STATUS "${count} exports, as listed")
  return()
endif()

# The injector's own symbols (those of our namespace it defines, in their
# mangled names) must be nowhere in the library's symbol table.
execute_process(COMMAND ${NM} --defined-only -g ${FAULT} OUTPUT_VARIABLE fault_dump
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[0-9a-f]+ [TDBR] _*_ZNK?3zvx[^\n]*" fault_rows "${fault_dump}")
execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
set(found "")
foreach(row ${fault_rows})
  string(REGEX REPLACE "^[0-9a-f]+ [TDBR] " "" name "${row}")
  string(FIND "${symbols}" " ${name}\n" at)
  if(NOT at EQUAL -1)
    list(APPEND found ${name})
  endif()
endforeach()
list(LENGTH fault_rows injector)
if(injector EQUAL 0)
  message(FATAL_ERROR "no symbols of the fault injector found in ${FAULT}")
endif()
if(found)
  message(FATAL_ERROR "${LIBRARY} holds symbols of the fault injector:\n  ${found}")
endif()
list(LENGTH actual count)
message(STATUS "${count} exports, as listed; none of the injector's ${injector} symbols")
