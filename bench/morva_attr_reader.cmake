# The reader benchmark runs the tool's own code. Without MORVA_BUILD_TOOLS the tool folder
# is not part of the build, so it is added here.
if(NOT TARGET morva_attr_core)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/morva-attr ${PROJECT_BINARY_DIR}/tools/morva-attr)
endif()
target_link_libraries(${MORVA_BENCH_TARGET} PRIVATE morva_attr_core)
