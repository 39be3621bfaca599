# Checks that the block after "The first command prints:" in the README is exactly the
# tool's output for the samples, as tests/tools/program/expected/samples.out holds it.
#   README     the README
#   EXPECTED   the expected output
file(READ ${README} readme)
file(READ ${EXPECTED} expected)
set(opening "The first command prints:\n\n```\n")
string(FIND "${readme}" "${opening}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no sample after \"The first command prints:\"")
endif()
string(LENGTH "${opening}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "```\n" end)
string(SUBSTRING "${rest}" 0 ${end} sample)
if(NOT sample STREQUAL expected)
  message(FATAL_ERROR "the README's sample differs from ${EXPECTED}:\n--- README\n${sample}"
                      "--- the tool\n${expected}")
endif()
