# `cmake --build ... --target package`: Debian packages on Linux (libzvxlab1,
# libzvxpreview1, libzvxlab-dev, zvxlab-tools; dependencies from dpkg-shlibdeps;
# each stripped, with a -dbgsym package of its debug symbols), and on Windows
# one zip per architecture with the DLL, both import libraries, the .def file
# and the headers.
set(CPACK_PACKAGE_NAME zvxlab)
set(CPACK_PACKAGE_VENDOR "ZVXLAB developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZVXLAB developers <zvxlab@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # A program of the tools package that links libzvxlab.so.1 finds it in the
  # build; the package's dependency on it is the component one below.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  # A shlibs file in each package that holds a shared library (CPack reads
  # this setting for all packages, not per component).
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  # The packages that hold a shared library tell dpkg to run ldconfig.
  set(ZVX_DEB_LDCONFIG ${PROJECT_BINARY_DIR}/debian/triggers)
  file(CONFIGURE OUTPUT ${ZVX_DEB_LDCONFIG} CONTENT "activate-noawait ldconfig\n")

  # Each component's description: its synopsis, then what the library is.
  # CPack puts the package summary before each unless the summary is its own
  # default one.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
  set(ZVX_DEB_ABOUT "Drives label printers: their commands, TrueType text, files and jobs,
over one connection (a TCP socket, a CUPS queue, a device or a file).
")

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzvxlab${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${ZVX_DEB_LDCONFIG})
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "label printer library
${ZVX_DEB_ABOUT}
This package holds the shared libraries: the classic interface
(libzvxlab) and the headless one of labels in memory and printer
objects (libzvx).")

  # The preview's C library (where the preview is built), apart from the
  # classic one: it brings libzint and libpng.
  set(CPACK_DEBIAN_PREVIEW_PACKAGE_NAME libzvxpreview${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_PREVIEW_PACKAGE_CONTROL_EXTRA ${ZVX_DEB_LDCONFIG})
  set(CPACK_COMPONENT_PREVIEW_DESCRIPTION "label printer library: label streams drawn as PNG, PDF or SVG
${ZVX_DEB_ABOUT}
This package holds the preview's shared library, which draws a label
stream as the printer would print it.")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzvxlab-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
  if(ZVX_PREVIEW)
    list(APPEND CPACK_COMPONENT_DEVELOPMENT_DEPENDS preview)
  endif()
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "label printer library: development files
${ZVX_DEB_ABOUT}
This package holds the headers, the CMake package, the pkg-config files
and the documents of the library's behaviour.")

  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zvxlab-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tool for label printers
${ZVX_DEB_ABOUT}
This package holds the zvxlab tool: it sends jobs to a port, lists the
ports, previews and checks labels, and emulates a printer.")

  # The Python package: Python alone, loading libzvxlab.so.1 (and the
  # preview's library where that is installed); compiled on install.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zvxlab)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS python3)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS libzvxpreview${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/python3-zvxlab/postinst
                                                ${CMAKE_CURRENT_LIST_DIR}/debian/python3-zvxlab/prerm)
  set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "label printer library for Python
${ZVX_DEB_ABOUT}
This package holds the Python package zvxlab: the library's calls with
their arguments' names, results raised as exceptions, type hints.")
endif()

# ---- what every Debian package gets, whatever its component ---------------------
# Each component the build installs gets /usr/share/doc/PACKAGE/copyright
# (machine-readable, from LICENSE) and changelog.Debian.gz (from
# cmake/debian/changelog, whose latest entry gives the Debian revision). CPack strips the binaries and puts their
# debug symbols in PACKAGE-dbgsym (a .ddeb beside the .deb), as
# /usr/lib/debug/.build-id/XX/REST.debug, where debuggers look for them (the
# linux preset builds RelWithDebInfo: optimised, with debug information).
# CPACK_STRIP_FILES stays off: it would strip them before they are taken out.
if(NOT WIN32)
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/dbgsym.cmake)

  set(ZVX_DEB_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
  set(ZVX_DEB_DOCS ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZVX_DEB_CHANGELOG}
                                                                 ${PROJECT_SOURCE_DIR}/LICENSE)
  file(STRINGS ${ZVX_DEB_CHANGELOG} ZVX_DEB_TOP LIMIT_COUNT 1)
  if(NOT ZVX_DEB_TOP MATCHES "^[a-z0-9.+-]+ \\(([^)]+)-([^-)]+)\\)")
    message(FATAL_ERROR "${ZVX_DEB_CHANGELOG}: the first line is no entry with a Debian revision")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(WARNING "${ZVX_DEB_CHANGELOG}: the latest entry is for ${CMAKE_MATCH_1}, the library is "
                    "${PROJECT_VERSION}: the packages need an entry of their version")
  endif()
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

  file(READ ${PROJECT_SOURCE_DIR}/LICENSE ZVX_LICENSE)
  if(NOT ZVX_LICENSE MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE is not the MIT licence the copyright files are written for")
  endif()
  set(ZVX_DEB_HOLDER "${CMAKE_MATCH_1}")
  # The licence's text as a field's continuation lines: one space before
  # each, "." for an empty one.
  string(REPLACE "\n\n" "\n.\n" ZVX_DEB_LICENSE "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " ZVX_DEB_LICENSE "${ZVX_DEB_LICENSE}")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@

Files: *
Copyright: @ZVX_DEB_HOLDER@
License: Expat
 @ZVX_DEB_LICENSE@
")
  execute_process(COMMAND gzip -9n -c ${ZVX_DEB_CHANGELOG}
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)

  # At the end of the top-level directory, so that every component and
  # package name is known, wherever it is set.
  function(zvx_install_deb_docs)
    get_cmake_property(components COMPONENTS)
    foreach(component IN LISTS components)
      # The package's name as CPack makes it.
      string(TOUPPER ${component} upper)
      set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
      if(NOT package)
        set(package ${CPACK_PACKAGE_NAME}-${component})
      endif()
      string(TOLOWER ${package} package)
      install(FILES ${ZVX_DEB_DOCS} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
              COMPONENT ${component})
    endforeach()
  endfunction()
  cmake_language(DEFER CALL zvx_install_deb_docs)
endif()
include(CPack)
