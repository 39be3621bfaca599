# Header-only dependencies for a cross build: Boost, fmt (in its header-only mode),
# nlohmann-json and FlexLexer.h, taken from the build machine's Debian packages. Each
# header tree is linked into one folder of the build, and only that folder goes on the
# cross compiler's path, so no other host header (and no host library) can leak into the
# target build. Defines the same imported targets that find_package gives on a native
# build.
set(MORVA_HOST_INCLUDE_ROOT /usr/include CACHE PATH "Where the host's header packages live")
set(MORVA_HOST_HEADER_DIR ${PROJECT_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${MORVA_HOST_HEADER_DIR})

foreach(tree IN ITEMS boost fmt nlohmann FlexLexer.h)
  set(source ${MORVA_HOST_INCLUDE_ROOT}/${tree})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing; run scripts/setup")
  endif()
  file(CREATE_LINK ${source} ${MORVA_HOST_HEADER_DIR}/${tree} SYMBOLIC)
endforeach()

function(morva_host_header_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${MORVA_HOST_HEADER_DIR})
endfunction()

morva_host_header_target(Boost::headers)
morva_host_header_target(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
morva_host_header_target(nlohmann_json::nlohmann_json)
morva_host_header_target(morva::flex_lexer_header)
