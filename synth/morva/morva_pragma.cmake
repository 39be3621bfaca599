# The attribute scanner and parser are generated from morva_pragma_lexer.l and
# morva_pragma_parser.y into the build folder at build time.
find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3.2 REQUIRED)

set(MORVA_PRAGMA_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/morva_pragma)
file(MAKE_DIRECTORY ${MORVA_PRAGMA_OUTPUT_DIR})

bison_target(morva_pragma_parser ${CMAKE_CURRENT_LIST_DIR}/morva_pragma_parser.y
             ${MORVA_PRAGMA_OUTPUT_DIR}/morva_pragma_parser.cc
             DEFINES_FILE ${MORVA_PRAGMA_OUTPUT_DIR}/morva_pragma_parser.hh
             COMPILE_FLAGS "-Wall -Werror")
flex_target(morva_pragma_lexer ${CMAKE_CURRENT_LIST_DIR}/morva_pragma_lexer.l
            ${MORVA_PRAGMA_OUTPUT_DIR}/morva_pragma_lexer.cc)
add_flex_bison_dependency(morva_pragma_lexer morva_pragma_parser)

set(MORVA_PRAGMA_GENERATED ${BISON_morva_pragma_parser_OUTPUT_SOURCE}
                           ${FLEX_morva_pragma_lexer_OUTPUTS})
target_sources(synth_morva PRIVATE ${MORVA_PRAGMA_GENERATED})
target_include_directories(synth_morva PRIVATE ${MORVA_PRAGMA_OUTPUT_DIR})

