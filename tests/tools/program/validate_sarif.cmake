# Writes the SARIF log of morva-attr for the fixtures and validates it with the SARIF
# standard's own validator (npm package @microsoft/sarif-multitool), installed on first use
# under the build folder. Fails on any validator error; skips (status 77) only when npm is
# not installed.
#   PROGRAM    the program
#   EMULATOR   optional: what runs the program (a cross build's emulator)
#   WORK_DIR   where it runs
#   ARGS       its inputs, separated by "|"
#   TOOL_DIR   where the validator is installed
#   LOG        the SARIF file to write
find_program(NPM npm)
if(NOT NPM)
  message("npm is not installed: the SARIF log is not validated (apt-get install npm)")
  cmake_language(EXIT 77)
endif()

set(validator ${TOOL_DIR}/node_modules/.bin/sarif-multitool)
if(NOT EXISTS ${validator})
  file(MAKE_DIRECTORY ${TOOL_DIR})
  execute_process(COMMAND ${NPM} install --no-audit --no-fund --prefix ${TOOL_DIR}
                          @microsoft/sarif-multitool@5
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "npm could not install @microsoft/sarif-multitool:\n${output}")
  endif()
endif()
# npm may leave the package's own install step (making its program executable) undone.
file(GLOB programs ${TOOL_DIR}/node_modules/@microsoft/sarif-multitool-*/Sarif.Multitool)
foreach(program ${programs})
  file(CHMOD ${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ WORLD_READ)
endforeach()

string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --format sarif ${arguments}
                WORKING_DIRECTORY ${WORK_DIR} OUTPUT_FILE ${LOG} RESULT_VARIABLE status)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "morva-attr --format sarif ended with status ${status}, expected 1")
endif()

execute_process(COMMAND ${validator} validate ${LOG}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status EQUAL 0 OR output MATCHES ": error " OR NOT output MATCHES "Analysis completed")
  message(FATAL_ERROR "the SARIF log ${LOG} is not valid (validator status ${status})")
endif()
