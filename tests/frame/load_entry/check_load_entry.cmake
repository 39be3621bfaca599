# Runs load_entry_probe with one scenario and checks its exit status, its standard output
# and its standard error (line ends as Windows writes them, CR LF, are read as LF).
#   PROBE          the probe program
#   EMULATOR       optional: what runs it (a cross build's emulator)
#   SCENARIO       the scenario
#   EXPECT_EXIT    the exit status expected
#   EXPECT_STDERR  the exact standard error expected ("|" separates lines)
#   EXPECT_STDOUT  the exact standard output expected ("|" separates lines)
execute_process(COMMAND ${EMULATOR} ${PROBE} ${SCENARIO}
  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" output "${output}")
string(REPLACE "\r\n" "\n" error "${error}")
foreach(stream IN ITEMS STDERR STDOUT)
  string(REPLACE "|" "\n" EXPECT_${stream} "${EXPECT_${stream}}")
endforeach()
set(seen "exit status ${status}\n--- stdout\n${output}--- stderr\n${error}")
if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "expected exit status ${EXPECT_EXIT}, got:\n${seen}")
endif()
if(NOT error STREQUAL EXPECT_STDERR)
  message(FATAL_ERROR "expected on standard error:\n${EXPECT_STDERR}got:\n${seen}")
endif()
if(NOT output STREQUAL EXPECT_STDOUT)
  message(FATAL_ERROR "expected on standard output:\n${EXPECT_STDOUT}got:\n${seen}")
endif()
