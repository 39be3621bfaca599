# fuzz_big_int checks MORVA_BIG_INT against GMP through the oracle of the numbers tests.
find_library(MORVA_GMP_LIBRARY gmp REQUIRED)
find_library(MORVA_GMPXX_LIBRARY gmpxx REQUIRED)
target_include_directories(${MORVA_FUZZ_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/numbers)
target_link_libraries(${MORVA_FUZZ_TARGET} PRIVATE ${MORVA_GMPXX_LIBRARY} ${MORVA_GMP_LIBRARY})
