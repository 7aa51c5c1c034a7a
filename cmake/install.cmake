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
