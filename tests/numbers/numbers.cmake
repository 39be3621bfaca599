# Counting the big integer's allocations replaces operator new[] in the test program; a
# Windows DLL keeps the runtime's own, so there the count would see nothing and that suite
# is left out.
if(WIN32)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/big_int_storage_test.cpp
                              PROPERTIES HEADER_FILE_ONLY ON)
endif()

# The big-integer suites check MORVA_BIG_INT against GMP (C and C++ interfaces). Debian
# ships no GMP for the Windows target, so there the GMP comparison suite is left out and
# only the suite with fixed expected values runs.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  find_library(MORVA_GMP_LIBRARY gmp)
  if(NOT MORVA_GMP_LIBRARY)
    message(STATUS "No GMP for the target: big_int_gmp_test.cpp is left out")
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/big_int_gmp_test.cpp
                                PROPERTIES HEADER_FILE_ONLY ON)
    return()
  endif()
endif()
find_library(MORVA_GMP_LIBRARY gmp REQUIRED)
find_library(MORVA_GMPXX_LIBRARY gmpxx REQUIRED)
find_path(MORVA_GMP_INCLUDE_DIR gmpxx.h REQUIRED)
target_include_directories(${MORVA_TEST_TARGET} PRIVATE ${MORVA_GMP_INCLUDE_DIR})
target_link_libraries(${MORVA_TEST_TARGET} PRIVATE ${MORVA_GMPXX_LIBRARY} ${MORVA_GMP_LIBRARY})
