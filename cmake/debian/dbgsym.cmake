# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS): each
# debug symbols package (.ddeb) is made again with an md5sums file that names
# its files by their paths in the package (CPack writes the absolute paths of
# its staging folder there), and with /usr/share/doc/PACKAGE-dbgsym a link to
# the folder of the package it belongs to, as Debian's own -dbgsym packages
# have it (the -dbgsym package depends on exactly that version). Made with
# xz at its fastest level: smaller than CPack's gzip, and quicker.
foreach(ddeb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT ddeb MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree ${ddeb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${ddeb} ${tree} COMMAND_ERROR_IS_FATAL ANY)

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
  list(FILTER files EXCLUDE REGEX "^DEBIAN/")
  list(SORT files)
  set(sums "")
  foreach(path IN LISTS files)
    file(MD5 ${tree}/${path} md5)
    string(APPEND sums "${md5}  ${path}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")

  execute_process(COMMAND dpkg-deb --field ${ddeb} Package OUTPUT_VARIABLE package
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "-dbgsym$" "" owner ${package})
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK ${owner} ${tree}/usr/share/doc/${package} SYMBOLIC)

  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -z1 --build ${tree} ${ddeb} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
