# `cmake --build ... --target package`: Debian packages on Linux (libzvxlab1,
# libzvxpreview1, libzvxlab-dev, zvxlab-tools; dependencies from dpkg-shlibdeps), and on
# Windows one zip per architecture with the DLL, both import libraries, the
# .def file and the headers.
set(CPACK_PACKAGE_NAME zvxlab)
set(CPACK_PACKAGE_VENDOR "ZVXLAB developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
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

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzvxlab${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION} (shared library)")

  # The preview's C library (where the preview is built), apart from the
  # classic one: it brings libzint and libpng.
  set(CPACK_DEBIAN_PREVIEW_PACKAGE_NAME libzvxpreview${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_PREVIEW_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_COMPONENT_PREVIEW_DESCRIPTION
      "${PROJECT_DESCRIPTION} (the preview: label streams drawn as PNG, PDF or SVG)")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzvxlab-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
  if(ZVX_PREVIEW)
    list(APPEND CPACK_COMPONENT_DEVELOPMENT_DEPENDS preview)
  endif()
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
      "${PROJECT_DESCRIPTION} (headers, CMake package, pkg-config file)")

  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zvxlab-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION "${PROJECT_DESCRIPTION} (the zvxlab command-line tool)")

  # The Python package: Python alone, loading libzvxlab.so.1 (and the
  # preview's library where that is installed).
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zvxlab)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS python3)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS libzvxpreview${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/python3-zvxlab/postinst
                                                ${CMAKE_CURRENT_LIST_DIR}/python3-zvxlab/prerm)
  set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "${PROJECT_DESCRIPTION} (the Python package zvxlab)")
endif()
include(CPack)
