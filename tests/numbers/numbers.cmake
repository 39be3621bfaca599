# The big integer's heap traffic is counted by replacing the global operator new[] of the
# whole program, so that test runs in a program of its own, labelled "replaces_allocator" so
# that a stage bringing its own allocator (memcheck) leaves it out. On Windows a DLL keeps its
# own binding of operator new[], so the count would see nothing there and the program is not
# built.
if(NOT WIN32)
  add_executable(morva_tests_numbers_storage
                 ${CMAKE_CURRENT_LIST_DIR}/storage/big_int_storage_test.cpp)
  target_link_libraries(morva_tests_numbers_storage PRIVATE morva_test_support
                        GTest::gmock_main morva_warnings)
  gtest_discover_tests(morva_tests_numbers_storage DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS replaces_allocator)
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
