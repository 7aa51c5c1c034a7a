# cmake -P stdcall-implib.cmake: rebuilds the import library of the 32-bit DLL.
#
# The DLL exports the names of the .def file undecorated, but a 32-bit caller
# compiled against the header refers to them decorated (OpenPort@4). The new
# import library maps each decorated name, as the core's objects define it, to
# the undecorated export. Inputs: NM, DLLTOOL, DEF, CORE (the core's static
# library), DLLNAME, OUT (the import library), WORK (a scratch file).
file(STRINGS ${DEF} lines REGEX "^[ \t]+[A-Za-z_]")
execute_process(COMMAND ${NM} -g --defined-only ${CORE} OUTPUT_VARIABLE symbols
                COMMAND_ERROR_IS_FATAL ANY)
set(decorated "LIBRARY ${DLLNAME}\nEXPORTS\n")
foreach(line ${lines})
  string(STRIP "${line}" name)
  if(symbols MATCHES " T _(${name}@[0-9]+)\n")
    string(APPEND decorated "    ${CMAKE_MATCH_1}\n")
  elseif(symbols MATCHES " T _${name}\n")
    string(APPEND decorated "    ${name}\n")
  else()
    message(FATAL_ERROR "${name} of ${DEF} is not defined by ${CORE}")
  endif()
endforeach()
file(WRITE ${WORK} "${decorated}")
execute_process(COMMAND ${DLLTOOL} --kill-at --input-def ${WORK} --dllname ${DLLNAME}
                        --output-lib ${OUT}
                COMMAND_ERROR_IS_FATAL ANY)

# The same names for MSVC linkers (optional: LLVM_DLLTOOL, MSVC_OUT): an import
# library in the COFF short-import form, each decorated name resolving to the
# undecorated export.
if(LLVM_DLLTOOL)
  execute_process(COMMAND ${LLVM_DLLTOOL} -m i386 -k -D ${DLLNAME} -d ${WORK} -l ${MSVC_OUT}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
