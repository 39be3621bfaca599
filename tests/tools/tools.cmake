# The tool tests link the tool's code. Without MORVA_BUILD_TOOLS the tool folder is not
# part of the build, so it is added here for them.
if(NOT TARGET morva_attr_core)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/morva-attr ${PROJECT_BINARY_DIR}/tools/morva-attr)
endif()
target_link_libraries(${MORVA_TEST_TARGET} PRIVATE morva_attr_core nlohmann_json::nlohmann_json)

# Tests that run the built program on the fixtures of program/fixtures and compare its
# standard output with program/expected (MORVA_UPDATE_EXPECTED=1 rewrites those files). A
# Windows build compares with program/expected/windows/NAME where that file is given: the
# names the program puts together itself there read with Windows' separator ("rtl\top.v").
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
    set(expect_file ${MORVA_ATTR_PROGRAM_DIR}/expected/${T_EXPECT})
    if(WIN32 AND EXISTS ${MORVA_ATTR_PROGRAM_DIR}/expected/windows/${T_EXPECT})
      set(expect_file ${MORVA_ATTR_PROGRAM_DIR}/expected/windows/${T_EXPECT})
    endif()
    list(APPEND defines -DEXPECT_FILE=${expect_file})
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

# Preprocessed Verilog: a command file, guards with and without the macro, a folder, a
# forced language, directives that go wrong.
set(MORVA_ATTR_PREPROCESSED_DIR ${MORVA_ATTR_PROGRAM_DIR}/preprocessed)
morva_attr_program_test(command_file WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR} ARGS -f project.f
                        EXIT 0 EXPECT command_file.out)
morva_attr_program_test(guard_off WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR} ARGS rtl/guarded.v
                        EXIT 0 EXPECT guard_off.out)
morva_attr_program_test(guard_on WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR}
                        ARGS +define+SYNTHESIS+FAST rtl/guarded.v EXIT 0 EXPECT guard_on.out)
morva_attr_program_test(folder WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR} ARGS +incdir+include rtl
                        EXIT 0 EXPECT folder.out)
morva_attr_program_test(forced_language WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR}
                        ARGS --language verilog -D SYNTHESIS plain_counter
                        EXIT 0 EXPECT forced_language.out)
morva_attr_program_test(unforced_language WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR}
                        ARGS plain_counter EXIT 2 EMPTY)
morva_attr_program_test(directive_faults WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR} ARGS faults.v
                        EXIT 0 EXPECT directive_faults.out)
morva_attr_program_test(include_not_found WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR}
                        ARGS rtl/top.v EXIT 0
                        REGEX "rtl/top.v:3:1: warning: include file \"attrs.vh\" not found\n")
# A command file as written on Windows, in a folder of its own: its names are taken from
# there and joined with Windows' separator.
if(WIN32)
  morva_attr_program_test(windows_command_file WORK_DIR ${MORVA_ATTR_PREPROCESSED_DIR}
                          ARGS -f rtl\\windows.f EXIT 0 EXPECT windows_command_file.out)
endif()

# The same preprocessed files read by Yosys: every attribute's module, cell and text agree.
find_program(MORVA_YOSYS yosys)
if(MORVA_YOSYS)
  foreach(file rtl/top.v rtl/guarded.v rtl/generated.sv rtl/variety.v)
    foreach(options "-DSYNTHESIS|-DSMALL|-Iinclude" "-Iinclude")
      string(MAKE_C_IDENTIFIER "${file}${options}" name)
      add_test(NAME tools.morva_attr.yosys.${name}
               COMMAND ${CMAKE_COMMAND} -DYOSYS=${MORVA_YOSYS} -DPROGRAM=$<TARGET_FILE:morva-attr>
                       "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                       -DWORK_DIR=${MORVA_ATTR_PREPROCESSED_DIR} -DFILE=${file}
                       "-DOPTIONS=${options}" -DOUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/yosys_json
                       -DNAME=${name}
                       -P ${MORVA_ATTR_PROGRAM_DIR}/compare_yosys.cmake)
      set_tests_properties(tools.morva_attr.yosys.${name} PROPERTIES LABELS tools)
    endforeach()
  endforeach()
else()
  message(WARNING "yosys not found (scripts/setup installs it): the comparison with Yosys is left out")
endif()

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
# An input found unreadable while the report streams is left out; the report is still ended.
morva_attr_program_test(stdin_directory ARGS - STDIN_PATH ${MORVA_ATTR_PROGRAM_DIR}/fixtures
                        EXIT 2 REGEX "^0 attributes checked")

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
# A folder stands for the sources below it; one that holds none is bad usage.
morva_attr_program_test(directory_without_sources ARGS ${MORVA_ATTR_PROGRAM_DIR}/expected EXIT 2 EMPTY)
morva_attr_program_test(binary_file ARGS binary.v EXIT 2 REGEX "^0 attributes checked")
morva_attr_program_test(unknown_file_type ARGS not_a_source.txt EXIT 2 EMPTY)
morva_attr_program_test(no_input EXIT 2 EMPTY)
morva_attr_program_test(unknown_option ARGS --bogus good.v EXIT 2 EMPTY)
morva_attr_program_test(help ARGS --help EXIT 0 REGEX "^Usage: morva-attr ")
morva_attr_program_test(version ARGS --version EXIT 0 REGEX "^morva-attr [0-9]+\\.[0-9]+\\.[0-9]+\n$")

# Inputs that are no source are refused unread, naming the input; output that cannot be
# written is an error.
# The device named is the target system's: Windows' NUL gives nothing, Linux' /dev/zero never
# ends; standard input is opened by the test itself.
set(device /dev/zero)
if(WIN32)
  set(device NUL)
endif()
morva_attr_program_test(device_input ARGS ${device} EXIT 2 EMPTY)
morva_attr_program_test(device_stdin ARGS - STDIN_PATH /dev/zero EXIT 2 REGEX "^0 attributes checked")
morva_attr_program_test(device_settings ARGS --settings ${device} good.v EXIT 2 EMPTY)
morva_attr_program_test(directory_settings ARGS --settings ${MORVA_ATTR_PROGRAM_DIR}/fixtures good.v
                        EXIT 2 EMPTY)
morva_attr_program_test(over_size_limit ARGS --max-size 10 good.v EXIT 2 EMPTY)
morva_attr_program_test(bad_switch_value ARGS --cfg x=on=off good.v EXIT 2 EMPTY)
morva_attr_program_test(unknown_switch ARGS --cfg no_such_switch=on good.v EXIT 0
                        REGEX "^good.v:1:24: accepted: OPTIMIZATION_GOAL = SPEED")
# A Windows build's program writes to the same full device through its emulator.
add_test(NAME tools.morva_attr.full_disk
         COMMAND sh -c "\"$@\" good.v > /dev/full; test $? -eq 2" sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:morva-attr>
         WORKING_DIRECTORY ${MORVA_ATTR_PROGRAM_DIR}/fixtures)
set_tests_properties(tools.morva_attr.full_disk PROPERTIES LABELS tools)

# Output forms: colour, no carets, the catalogue listing.
morva_attr_program_test(color_always ARGS --color=always -e "-name RAM_STYLE M9K" EXIT 1
                        EXPECT color_always.out)
morva_attr_program_test(no_caret ARGS --no-caret entity_instance.v EXIT 1 EXPECT no_caret.out)
morva_attr_program_test(list_settings ARGS --list-settings EXIT 0 EXPECT list_settings.out)
morva_attr_program_test(list_one_setting ARGS --list-settings RAM_STYLE EXIT 0
                        EXPECT list_one_setting.out)
morva_attr_program_test(list_settings_catalogue ARGS --settings small_catalogue.json --list-settings
                        EXIT 0 REGEX "^NAME +VALUES")
morva_attr_program_test(list_unknown_setting ARGS --list-settings NO_SUCH EXIT 2 EMPTY)

# The SARIF log of sources with every kind of message, notes and reader remarks passes the
# SARIF standard's validator.
add_test(NAME tools.morva_attr.sarif_valid
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:morva-attr>
                 "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DWORK_DIR=${PROJECT_SOURCE_DIR}
                 "-DARGS=examples/attributes/counter.v|examples/attributes/uart.vhd|tests/tools/program/fixtures/notes.v|tests/tools/program/fixtures/labels.vhd|tests/tools/program/fixtures/entity_instance.v|-e|-name FAST_MODES on|-e|-name RAM_STYLE M9K"
                 -DTOOL_DIR=${PROJECT_BINARY_DIR}/sarif-tool
                 -DLOG=${CMAKE_CURRENT_BINARY_DIR}/morva_attr.sarif
                 -P ${MORVA_ATTR_PROGRAM_DIR}/validate_sarif.cmake)
set_tests_properties(tools.morva_attr.sarif_valid PROPERTIES LABELS tools SKIP_RETURN_CODE 77
                     TIMEOUT 600)

# Peak memory under an address-space limit: the program's own address space (measured on an
# empty source) plus twice the largest input plus a headroom. The reader hands each
# attribute over as it finds it and sites share their text, so nothing grows with the
# number of attributes or labels; twice the input is the source and the preprocessor's copy
# of it. The headroom is 64 MiB for the 100 MB source (the source map, allocator slack) and
# 16 MiB for the labels sources (137 KB to 10 MB; the checker's context names are bounded).
# Each run has two minutes: a million messages on one line must not cost the line's length
# each. Sanitizer builds reserve address space of their own and are left out; so is
# Windows, which has no address-space limit of this kind (under Wine the limit would fall
# on Wine itself).
if(NOT MORVA_SANITIZE AND NOT MORVA_BUILD_FUZZ AND NOT WIN32)
  add_test(NAME tools.morva_attr.peak_memory
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:morva-attr>
                   -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/morva_attr_peak_memory
                   -DBIG_HEADROOM=64 -DLABEL_HEADROOM=16 -DRUN_TIMEOUT=120
                   -P ${MORVA_ATTR_PROGRAM_DIR}/peak_memory.cmake)
  set_tests_properties(tools.morva_attr.peak_memory PROPERTIES LABELS tools SKIP_RETURN_CODE 77
                       TIMEOUT 900)
endif()

# The README shows exactly what the tool prints for the two samples.
add_test(NAME tools.morva_attr.readme_sample
         COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
                 -DEXPECTED=${MORVA_ATTR_PROGRAM_DIR}/expected/samples.out
                 -P ${MORVA_ATTR_PROGRAM_DIR}/check_readme.cmake)
set_tests_properties(tools.morva_attr.readme_sample PROPERTIES LABELS tools)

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
