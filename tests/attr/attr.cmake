# The attribute tests name the parser's token codes, from the generated parser header.
target_include_directories(${MORVA_TEST_TARGET} PRIVATE ${PROJECT_BINARY_DIR}/synth/morva_pragma)
