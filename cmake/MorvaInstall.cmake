# Installs both libraries, the public headers, a CMake package config and a
# pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS synth_morva synth_morva_platform
  EXPORT synth_morva_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synth_morva)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/synth/h/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synth_morva FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/synth/ddm_sys/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synth_morva FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synth_morva FILES_MATCHING PATTERN "*.h")

set(MORVA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/synth_morva)
install(EXPORT synth_morva_targets NAMESPACE synth_morva:: DESTINATION ${MORVA_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/synth_morvaConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/synth_morvaConfig.cmake INSTALL_DESTINATION ${MORVA_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/synth_morvaConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/synth_morvaConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/synth_morvaConfigVersion.cmake
        DESTINATION ${MORVA_CMAKE_DIR})

# The .pc file finds its prefix from its own place, so the tree can be installed anywhere.
set(MORVA_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH MORVA_PC_PREFIX_FROM_PC_DIR /prefix/${MORVA_PC_DIR} /prefix)
string(REGEX REPLACE "/$" "" MORVA_PC_PREFIX_FROM_PC_DIR "${MORVA_PC_PREFIX_FROM_PC_DIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/synth_morva.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/synth_morva.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/synth_morva.pc
  DESTINATION ${MORVA_PC_DIR})
