# Runs unload_probe (PROBE) on the front end PLUGIN and checks that the library's
# unload-time clean-up ran at dlclose: its registrations come and go, the registry's
# destructor reports the wrapper it deletes, and the library is gone afterwards.
execute_process(COMMAND ${PROBE} ${PLUGIN} ${SONAME}
  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "unload_probe: status ${status}\n${output}${error}")
endif()
set(expected
  "^registrations before load: 0\n"
  "debug: Entity types match\n"
  "registrations while loaded: [1-9][0-9]*\n"
  "entity wrappers: 1\n"
  "debug: Deleting MORVA_WRAPPERS: MORVA_SOURCE_FILE: total used 0, current 0\\. "
  "MORVA_ENTITY: total used 1, current 1\n"
  "dlclose: 0\n"
  "registrations after unload: 0\n"
  "library still mapped: no\n$")
string(CONCAT expected ${expected})
if(NOT output MATCHES "${expected}")
  message(FATAL_ERROR "unexpected output of unload_probe:\n${output}${error}")
endif()
