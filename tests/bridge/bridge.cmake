# The allocation-failure test replaces the global operator new of its whole program to make
# the library's allocations fail, so it runs in a program of its own. Its label
# "replaces_allocator" lets a stage that brings its own allocator (the memcheck stage) leave
# it out; it is its only label (the discovery cannot carry a list of labels). On Windows a
# DLL keeps its own binding of operator new, so the replacement never reaches the library
# there and the program is not built.
if(NOT WIN32)
  add_executable(morva_tests_bridge_alloc_failure
                 ${CMAKE_CURRENT_LIST_DIR}/alloc_failure/registry_alloc_failure_test.cpp)
  target_include_directories(morva_tests_bridge_alloc_failure PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(morva_tests_bridge_alloc_failure PRIVATE morva_test_support
                        GTest::gmock_main morva_warnings)
  gtest_discover_tests(morva_tests_bridge_alloc_failure DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS replaces_allocator)
endif()
