# Programs of their own check what happens when the library is loaded and unloaded: one
# process per case, since each case loads, unloads or ends the process.
if(NOT WIN32)
  # dlopen and dlclose of a front end that links the library.
  add_library(morva_unload_plugin MODULE ${CMAKE_CURRENT_LIST_DIR}/unload/unload_plugin.cpp)
  target_link_libraries(morva_unload_plugin PRIVATE synth_morva morva_warnings
                        morva_unloadable)
  add_executable(unload_probe ${CMAKE_CURRENT_LIST_DIR}/unload/unload_probe.cpp)
  target_link_libraries(unload_probe PRIVATE synth_morva_platform ${CMAKE_DL_LIBS}
                        morva_warnings)
  add_test(NAME frame.unload_at_dlclose
           COMMAND ${CMAKE_COMMAND} -DPROBE=$<TARGET_FILE:unload_probe>
                   -DPLUGIN=$<TARGET_FILE:morva_unload_plugin>
                   -DSONAME=$<TARGET_SONAME_FILE_NAME:synth_morva>
                   -P ${CMAKE_CURRENT_LIST_DIR}/unload/check_unload.cmake)
  set_tests_properties(frame.unload_at_dlclose PROPERTIES LABELS frame)
  return()
endif()

# The Windows load entry is checked from a host program of its own, one process per
# scenario: each scenario ends the process.
add_executable(load_entry_probe ${CMAKE_CURRENT_LIST_DIR}/load_entry/load_entry_probe.cpp)
target_link_libraries(load_entry_probe PRIVATE synth_morva_platform morva_warnings)
# Loaded at run time only, so built with the probe rather than linked to it.
add_dependencies(load_entry_probe synth_morva)

function(morva_load_entry_test scenario exit stderr)
  add_test(NAME frame.load_entry.${scenario}
           COMMAND ${CMAKE_COMMAND} -DPROBE=$<TARGET_FILE:load_entry_probe>
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DSCENARIO=${scenario}
                   -DEXPECT_EXIT=${exit} "-DEXPECT_STDERR=${stderr}"
                   "-DEXPECT_STDOUT=probe: failing now|"
                   -P ${CMAKE_CURRENT_LIST_DIR}/load_entry/check_load_entry.cmake)
  set_tests_properties(frame.load_entry.${scenario} PROPERTIES LABELS frame)
endfunction()

set(fatal "Fatal error: ")
morva_load_entry_test(access_violation 2 "${fatal}structured exception 0xC0000005 in synth_morva|")
morva_load_entry_test(terminate 2 "${fatal}termination requested in synth_morva|")
morva_load_entry_test(uncaught_exception 2 "${fatal}termination requested in synth_morva|")
# The host's callbacks speak instead of the default lines.
morva_load_entry_test(se_callback 7 "host: structured exception 0xC0000005|")
morva_load_entry_test(terminator_callback 2 "host: terminator|")
# The termination mark stops a second termination from inside the first.
morva_load_entry_test(terminator_recursion 2
                      "host: terminator|${fatal}recursive termination in synth_morva|")
morva_load_entry_test(terminator_throws 2
                      "host: terminator|${fatal}termination procedures could not complete|")
# Without the host's exception handling, and once the library is unloaded, the runtime's
# own terminate handler is in charge (it aborts with status 3).
set(runtime_terminate "terminate called without an active exception|")
morva_load_entry_test(handling_off 3 "${runtime_terminate}")
morva_load_entry_test(unloaded 3 "${runtime_terminate}")
morva_load_entry_test(unloaded_after_handling_off 3 "${runtime_terminate}")
