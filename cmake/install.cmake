# What `cmake --install` puts down: the library and the headless library
# (libzvx), their headers, the CMake package (zvxlab::zvxlab, zvxlab::zvx) with
# its version file, zvxlab.pc and zvx.pc on Linux, and on Windows the MSVC
# import library and the .def file beside the MinGW import library.
# Components: runtime (the shared library), development (everything to build
# against it, with docs/behaviour.md on Linux), tools (the command-line tool).
include(CMakePackageConfigHelpers)
set(ZVX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zvxlab)

install(TARGETS zvxlab zvx EXPORT zvxlabTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/zvxlab.h ${PROJECT_SOURCE_DIR}/include/zvxlab_codes.h
              ${PROJECT_SOURCE_DIR}/include/zvx.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
if(WIN32)
  install(FILES ${ZVX_MSVC_IMPLIB} ${ZVX_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT development)
endif()
# On Linux at top level every component's copyright file carries the licence
# instead (packaging.cmake).
if(WIN32 OR NOT PROJECT_IS_TOP_LEVEL)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
endif()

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
  # zvx_install_pkgconfig(NAME): NAME.pc from cmake/NAME.pc.in, into the
  # development component. Its prefix is the one the install goes to, read
  # when installing (so `cmake --install --prefix DIR` gets DIR), and its
  # folders are plain paths below it: pkg-config prints /usr/include, not a
  # path through "..".
  function(zvx_install_pkgconfig name)
    foreach(dir LIBDIR INCLUDEDIR)
      if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
        set(ZVX_PC_${dir} "${CMAKE_INSTALL_${dir}}")
      else()
        set(ZVX_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
      endif()
    endforeach()
    set(ZVX_PC_PREFIX "@ZVX_PC_PREFIX@")  # filled in when installing
    set(staged ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${staged}.in @ONLY)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
      set(destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
    else()
      set(destination "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
    endif()
    install(CODE "set(ZVX_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
                  configure_file(\"${staged}.in\" \"${staged}\" @ONLY)
                  file(INSTALL DESTINATION \"${destination}\" TYPE FILE FILES \"${staged}\")"
            COMPONENT development)
  endfunction()
  zvx_install_pkgconfig(zvxlab)
  zvx_install_pkgconfig(zvx)
endif()

# ---- the development files' documents ----------------------------------------------
# On Linux in the -dev package's folder of documents: how the library behaves.
if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/behaviour.md
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libzvxlab-dev COMPONENT development)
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
            ${PROJECT_SOURCE_DIR}/include/zvx.h ${PROJECT_SOURCE_DIR}/include/zvxlab_codes.h
            ${PROJECT_SOURCE_DIR}/src/commands/printer_limits.h
    VERBATIM)
  add_custom_target(python_package ALL DEPENDS ${ZVX_PY_API})
  install(FILES ${ZVX_PY_API} ${PROJECT_SOURCE_DIR}/bindings/python/zvxlab/__init__.py
                ${PROJECT_SOURCE_DIR}/bindings/python/zvxlab/_preview.py
                ${PROJECT_SOURCE_DIR}/bindings/python/zvxlab/_headless.py
                ${PROJECT_SOURCE_DIR}/bindings/python/zvxlab/py.typed
          DESTINATION ${ZVXLAB_PYTHON_DIR}/zvxlab COMPONENT python)
endif()
