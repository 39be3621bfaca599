# The big-integer suites check MORVA_BIG_INT against GMP (C and C++ interfaces).
find_library(MORVA_GMP_LIBRARY gmp REQUIRED)
find_library(MORVA_GMPXX_LIBRARY gmpxx REQUIRED)
find_path(MORVA_GMP_INCLUDE_DIR gmpxx.h REQUIRED)
target_include_directories(${MORVA_TEST_TARGET} PRIVATE ${MORVA_GMP_INCLUDE_DIR})
target_link_libraries(${MORVA_TEST_TARGET} PRIVATE ${MORVA_GMPXX_LIBRARY} ${MORVA_GMP_LIBRARY})
