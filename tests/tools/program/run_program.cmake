# Runs morva-attr once and checks its exit status and standard output.
#   PROGRAM        the program
#   WORK_DIR       where it runs (file names in its output are relative to it)
#   ARGS           its arguments, separated by "|" (arguments may hold ";" that way)
#   STDIN_FILE     optional: standard input
#   EXPECT_EXIT    the exit status expected
#   EXPECT_FILE    optional: the exact standard output expected
#   EXPECT_REGEX   optional: a pattern the standard output must match
#   EXPECT_EMPTY   optional: when true, nothing may be printed on standard output
#   EMULATOR       optional: what runs the program (a cross build's emulator)
# With the environment variable MORVA_UPDATE_EXPECTED set, EXPECT_FILE is rewritten from
# the output instead of being compared.
string(REPLACE "|" ";" arguments "${ARGS}")
set(input_option)
if(STDIN_FILE)
  set(input_option INPUT_FILE ${STDIN_FILE})
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${arguments}
  WORKING_DIRECTORY ${WORK_DIR}
  ${input_option}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE ignored_standard_error
  RESULT_VARIABLE status)

if(NOT "${status}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_EXIT}; output:\n${output}")
endif()
if(EXPECT_FILE)
  if(DEFINED ENV{MORVA_UPDATE_EXPECTED})
    file(WRITE ${EXPECT_FILE} "${output}")
  else()
    file(READ ${EXPECT_FILE} expected)
    if(NOT output STREQUAL expected)
      message(FATAL_ERROR "output differs from ${EXPECT_FILE}:\n--- got\n${output}"
                          "--- expected\n${expected}")
    endif()
  endif()
endif()
if(EXPECT_REGEX AND NOT output MATCHES "${EXPECT_REGEX}")
  message(FATAL_ERROR "output does not match \"${EXPECT_REGEX}\":\n${output}")
endif()
if(EXPECT_EMPTY AND NOT output STREQUAL "")
  message(FATAL_ERROR "expected no output, got:\n${output}")
endif()
