# The tool tests link the tool's code. Without MORVA_BUILD_TOOLS the tool folder is not
# part of the build, so it is added here for them.
if(NOT TARGET morva_attr_core)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/morva-attr ${PROJECT_BINARY_DIR}/tools/morva-attr)
endif()
target_link_libraries(${MORVA_TEST_TARGET} PRIVATE morva_attr_core nlohmann_json::nlohmann_json)
