# cmake -P check_export_counts.cmake: fails unless each place of the documents
# that counts the DLLs' exports gives the count of the exports' list.
# Inputs: EXPORTS (the list), ROOT (the source tree).
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exports.cmake)
zvx_read_exports(${EXPORTS} dll_names so_names def_text)
list(LENGTH dll_names count)

# file, then the words around the count (any white space between them).
set(places
  "README.md" "DLL exports its" "names"
  "docs/behaviour.md" "interface: the same" "functions")
set(wrong "")
while(places)
  list(POP_FRONT places file before after)
  file(READ ${ROOT}/${file} text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  if(NOT text MATCHES "${before} ([0-9]+) ${after}")
    list(APPEND wrong "${file}: no \"${before} N ${after}\"")
  elseif(NOT CMAKE_MATCH_1 EQUAL count)
    list(APPEND wrong "${file}: \"${before} ${CMAKE_MATCH_1} ${after}\"")
  endif()
endwhile()
if(wrong)
  message(FATAL_ERROR "the DLLs export ${count} names (${EXPORTS}), but\n  ${wrong}")
endif()
message(STATUS "the documents count the ${count} exports of the list")
