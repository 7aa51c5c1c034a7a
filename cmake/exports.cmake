# The library's exports, read from their one list (src/module/exports.txt):
# a name a line, "NAME linux" for a name the .so alone exports, "## text" a
# heading the .def file keeps as a comment, "# text" a note of the list.
#
# zvx_read_exports(LIST DLL ALL DEF): sets DLL to the names the DLLs export,
# ALL to the names the .so exports (DLL's, then the Linux-only ones) and DEF
# to the text of the DLLs' .def file.
function(zvx_read_exports list dll all def)
  file(STRINGS ${list} lines)
  set(dll_names "")
  set(linux_names "")
  set(text "LIBRARY ZVXLAB.DLL\nEXPORTS\n")
  foreach(line ${lines})
    if(line MATCHES "^## (.+)$")
      string(APPEND text "; ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^#")
    elseif(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*) linux$")
      list(APPEND linux_names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)$")
      list(APPEND dll_names ${CMAKE_MATCH_1})
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${list}: neither an export nor a comment: '${line}'")
    endif()
  endforeach()
  set(${dll} ${dll_names} PARENT_SCOPE)
  set(${all} ${dll_names} ${linux_names} PARENT_SCOPE)
  set(${def} "${text}" PARENT_SCOPE)
endfunction()
