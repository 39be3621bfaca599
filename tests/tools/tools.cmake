# The tool tests link the tool's code. Without MORVA_BUILD_TOOLS the tool folder is not
# part of the build, so it is added here for them.
if(NOT TARGET morva_attr_core)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/morva-attr ${PROJECT_BINARY_DIR}/tools/morva-attr)
endif()
target_link_libraries(${MORVA_TEST_TARGET} PRIVATE morva_attr_core nlohmann_json::nlohmann_json)

# Tests that run the built program on the fixtures of program/fixtures and compare its
# standard output with program/expected (MORVA_UPDATE_EXPECTED=1 rewrites those files).
set(MORVA_ATTR_PROGRAM_DIR ${CMAKE_CURRENT_LIST_DIR}/program)

function(morva_attr_program_test name)
  cmake_parse_arguments(T "EMPTY" "EXIT;EXPECT;REGEX;STDIN;STDIN_PATH;WORK_DIR" "ARGS" ${ARGN})
  if(NOT T_WORK_DIR)
    set(T_WORK_DIR ${MORVA_ATTR_PROGRAM_DIR}/fixtures)
  endif()
  list(JOIN T_ARGS "|" joined)
  set(defines -DPROGRAM=$<TARGET_FILE:morva-attr> -DWORK_DIR=${T_WORK_DIR} "-DARGS=${joined}"
              -DEXPECT_EXIT=${T_EXIT} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}")
  if(T_EXPECT)
    list(APPEND defines -DEXPECT_FILE=${MORVA_ATTR_PROGRAM_DIR}/expected/${T_EXPECT})
  endif()
  if(T_REGEX)
    list(APPEND defines "-DEXPECT_REGEX=${T_REGEX}")
  endif()
  if(T_STDIN)
    list(APPEND defines -DSTDIN_FILE=${MORVA_ATTR_PROGRAM_DIR}/fixtures/${T_STDIN})
  elseif(T_STDIN_PATH)
    list(APPEND defines -DSTDIN_FILE=${T_STDIN_PATH})
  endif()
  if(T_EMPTY)
    list(APPEND defines -DEXPECT_EMPTY=ON)
  endif()
  add_test(NAME tools.morva_attr.${name}
           COMMAND ${CMAKE_COMMAND} ${defines} -P ${MORVA_ATTR_PROGRAM_DIR}/run_program.cmake)
  set_tests_properties(tools.morva_attr.${name} PROPERTIES LABELS tools)
endfunction()

# Both languages, entity and instance attributes, escapes, comments, the output forms.
morva_attr_program_test(verilog ARGS entity_instance.v EXIT 1 EXPECT verilog.out)
morva_attr_program_test(vhdl ARGS labels.vhd EXIT 1 EXPECT vhdl.out)
morva_attr_program_test(json ARGS --json entity_instance.v labels.vhd EXIT 1 EXPECT json.out)
morva_attr_program_test(quiet ARGS --quiet entity_instance.v EXIT 1 EXPECT quiet.out)
morva_attr_program_test(good ARGS good.v good.vhd EXIT 0 EXPECT good.out)
morva_attr_program_test(quiet_good ARGS -q good.v EXIT 0 EMPTY)
morva_attr_program_test(notes ARGS notes.v EXIT 0 EXPECT notes.out)
morva_attr_program_test(empty_file ARGS empty.v EXIT 0
                        REGEX "^0 attributes checked: 0 accepted, 0 rejected; 0 errors, 0 warnings\n$")
morva_attr_program_test(samples WORK_DIR ${PROJECT_SOURCE_DIR}
                        ARGS examples/attributes/counter.v examples/attributes/uart.vhd
                        EXIT 1 EXPECT samples.out)

# Texts from the command line and from standard input.
morva_attr_program_test(text_good ARGS -e "-name KEEP_HIERARCHY on" -e "MAX_FANOUT = 3"
                        EXIT 0 EXPECT text_good.out)
morva_attr_program_test(text_bad ARGS -e "-name KEEP_HIERARCHY" EXIT 1 EXPECT text_bad.out)
morva_attr_program_test(text_instance
                        ARGS --instance u7 -e "-name DONT_TOUCH on" -e "-from a -name DONT_TOUCH on"
                             -e "-from a -to b -name DONT_TOUCH on"
                        EXIT 1 EXPECT text_instance.out)
morva_attr_program_test(stdin ARGS - STDIN stdin_text.txt EXIT 0 EXPECT stdin.out)
morva_attr_program_test(stdin_instance ARGS --json --instance u1 - STDIN stdin_text.txt
                        EXIT 0 EXPECT stdin_instance.out)
morva_attr_program_test(stdin_empty ARGS - STDIN empty.v EXIT 1 REGEX "^<stdin>:1:[0-9]+: error: ")
morva_attr_program_test(stdin_directory ARGS - STDIN_PATH ${MORVA_ATTR_PROGRAM_DIR}/fixtures
                        EXIT 2 EMPTY)

# Switches and catalogues.
morva_attr_program_test(hex_on ARGS --cfg morva_enable_hex_pragmas=on
                        -e "USER_NOTE = hextoasciiidentifier612d62" EXIT 0 REGEX "USER_NOTE = a-b\n")
morva_attr_program_test(hex_off ARGS -e "USER_NOTE = hextoasciiidentifier612d62" EXIT 0
                        REGEX "USER_NOTE = hextoasciiidentifier612d62\n")
morva_attr_program_test(hex_internal_error ARGS --cfg morva_enable_hex_pragmas=on
                        -e "USER_NOTE = hextoasciiidentifier6" -e "USER_NOTE = next"
                        EXIT 1 EXPECT hex_internal_error.out)
morva_attr_program_test(auto_fill_on ARGS --cfg morva_auto_fill_source_for_instance_asgn_with_target=on
                        --instance u7 -e "-name DONT_TOUCH on -to q"
                        EXIT 0 REGEX "accepted: DONT_TOUCH = on -from u7 -to q\n")
morva_attr_program_test(auto_fill_off ARGS --instance u7 -e "-name DONT_TOUCH on -to q"
                        EXIT 0 REGEX "accepted: DONT_TOUCH = on -to q\n")
morva_attr_program_test(catalogue ARGS --settings small_catalogue.json
                        -e "-name CUSTOM_KNOB HIGH" -e "-name KEEP_HIERARCHY on"
                        EXIT 1 EXPECT catalogue.out)
morva_attr_program_test(bad_catalogue ARGS --settings bad_catalogue.json good.v EXIT 2 EMPTY)
morva_attr_program_test(wrong_schema_catalogue ARGS --settings wrong_schema_catalogue.json good.v
                        EXIT 2 EMPTY)
morva_attr_program_test(missing_catalogue ARGS --settings no_such_catalogue.json good.v
                        EXIT 2 EMPTY)

# Inputs that cannot be read, and bad usage: status 2 and nothing checked.
morva_attr_program_test(missing_file ARGS no_such_file.v EXIT 2 EMPTY)
morva_attr_program_test(missing_among_good ARGS good.v no_such_file.v EXIT 2 EMPTY)
morva_attr_program_test(directory ARGS ${MORVA_ATTR_PROGRAM_DIR}/fixtures EXIT 2 EMPTY)
morva_attr_program_test(binary_file ARGS binary.v EXIT 2 EMPTY)
morva_attr_program_test(unknown_file_type ARGS not_a_source.txt EXIT 2 EMPTY)
morva_attr_program_test(no_input EXIT 2 EMPTY)
morva_attr_program_test(unknown_option ARGS --bogus good.v EXIT 2 EMPTY)
morva_attr_program_test(help ARGS --help EXIT 0 REGEX "^Usage: morva-attr ")
morva_attr_program_test(version ARGS --version EXIT 0 REGEX "^morva-attr [0-9]+\\.[0-9]+\\.[0-9]+\n$")

# The installed program runs from the install tree. Sanitizer builds are left out: the
# installed program would need the sanitizer runtime's environment.
if(NOT MORVA_SANITIZE AND NOT MORVA_BUILD_FUZZ)
  add_test(NAME tools.morva_attr.installed
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/morva_attr_install_check
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -DSUFFIX=${CMAKE_EXECUTABLE_SUFFIX}
                   -P ${MORVA_ATTR_PROGRAM_DIR}/check_installed.cmake)
  set_tests_properties(tools.morva_attr.installed PROPERTIES LABELS tools)
endif()
