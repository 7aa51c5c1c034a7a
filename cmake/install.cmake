# What `cmake --install` puts down: the library, its headers, the CMake package
# zvxlab::zvxlab with its version file, zvxlab.pc on Linux, and on Windows the
# MSVC import library and the .def file beside the MinGW import library.
# Components: runtime (the shared library), development (everything to build
# against it), tools (the command-line tool).
include(CMakePackageConfigHelpers)
set(ZVX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zvxlab)

install(TARGETS zvxlab EXPORT zvxlabTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/zvxlab.h ${PROJECT_SOURCE_DIR}/include/zvxlab_codes.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
if(WIN32)
  install(FILES ${ZVX_MSVC_IMPLIB} ${ZVX_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT development)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)

install(EXPORT zvxlabTargets NAMESPACE zvxlab:: DESTINATION ${ZVX_CMAKE_DIR}
        COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zvxlabConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zvxlabConfig.cmake
                              INSTALL_DESTINATION ${ZVX_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zvxlabConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zvxlabConfig.cmake ${PROJECT_BINARY_DIR}/zvxlabConfigVersion.cmake
        DESTINATION ${ZVX_CMAKE_DIR} COMPONENT development)

if(NOT WIN32)
  # The prefix is found from the file's own place, so that an install moved
  # with --prefix or DESTDIR still points at itself.
  file(RELATIVE_PATH ZVX_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" ZVX_PC_UP "${ZVX_PC_UP}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zvxlab.pc.in ${PROJECT_BINARY_DIR}/zvxlab.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/zvxlab.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endif()

# The Python package (Linux, at top level; component python): its modules and
# the data module generated from the headers, in Debian's folder of Python 3
# modules below the prefix.
if(PROJECT_IS_TOP_LEVEL AND NOT WIN32)
  find_program(ZVX_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(ZVX_PYTHON NAMES python3 REQUIRED)
  set(ZVXLAB_PYTHON_DIR lib/python3/dist-packages CACHE STRING "Where the Python package installs, below the prefix")
  set(ZVX_PY_API ${PROJECT_BINARY_DIR}/python/zvxlab/_api.py)
  add_custom_command(OUTPUT ${ZVX_PY_API}
    COMMAND ${ZVX_PYTHON} ${PROJECT_SOURCE_DIR}/bindings/generate.py python ${PROJECT_SOURCE_DIR} ${ZVX_PY_API}
    DEPENDS ${PROJECT_SOURCE_DIR}/bindings/generate.py ${PROJECT_SOURCE_DIR}/include/zvxlab.h
            ${PROJECT_SOURCE_DIR}/include/zvxlab_codes.h ${PROJECT_SOURCE_DIR}/src/commands/printer_limits.h
    VERBATIM)
  add_custom_target(python_package ALL DEPENDS ${ZVX_PY_API})
  install(FILES ${ZVX_PY_API} ${PROJECT_SOURCE_DIR}/bindings/python/zvxlab/__init__.py
                ${PROJECT_SOURCE_DIR}/bindings/python/zvxlab/_preview.py
                ${PROJECT_SOURCE_DIR}/bindings/python/zvxlab/py.typed
          DESTINATION ${ZVXLAB_PYTHON_DIR}/zvxlab COMPONENT python)
endif()
