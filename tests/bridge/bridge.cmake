# registry_alloc_failure_test.cpp replaces the global operator new of the test program to
# make the library's allocations fail. On Windows a DLL keeps its own binding of operator
# new, so the replacement never reaches the library there and the test is left out.
if(WIN32)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/registry_alloc_failure_test.cpp
                              PROPERTIES HEADER_FILE_ONLY ON)
endif()
