# Installs the build tree into a fresh prefix and runs the installed morva-attr there: it
# must find the installed libraries by itself. EMULATOR, when given, runs it (a cross
# build's emulator).
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE install_error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${install_error}")
endif()
execute_process(COMMAND ${EMULATOR} ${WORK_DIR}/bin/morva-attr${SUFFIX} -e "KEEP_HIERARCHY = on"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE ignored_standard_error)
if(NOT status EQUAL 0 OR NOT output MATCHES "accepted: KEEP_HIERARCHY = on\n")
  message(FATAL_ERROR "installed morva-attr: status ${status}, output:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
