# The fuzz preset builds no tools, so the tool folder is added here for its project.
if(NOT TARGET morva_attr_core)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/morva-attr ${PROJECT_BINARY_DIR}/tools/morva-attr)
endif()
target_link_libraries(${MORVA_FUZZ_TARGET} PRIVATE morva_attr_core)
