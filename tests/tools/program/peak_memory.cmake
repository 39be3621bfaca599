# Runs morva-attr under an address-space limit (prlimit --as) on files generated here: a
# Verilog source of 100 MB with about a million attributes, one in ten of them bad, and a
# VHDL source with one attribute on 16,000 labels; in every output format the run must end
# with its normal status (1: errors found, 0: clean), not run out of memory.
#   PROGRAM     the program
#   WORK_DIR    where the files are generated
#   BIG_LIMIT   address-space limit for the 100 MB source, in MiB
#   LABEL_LIMIT address-space limit for the labels source, in MiB
find_program(PRLIMIT prlimit)
if(NOT PRLIMIT)
  message("prlimit (util-linux) is not installed: the peak-memory check is skipped")
  cmake_language(EXIT 77)
endif()
file(MAKE_DIRECTORY ${WORK_DIR})

set(big ${WORK_DIR}/many_modules.v)
set(big_size 0)
if(EXISTS ${big})
  file(SIZE ${big} big_size)
endif()
if(big_size LESS 100000000)
  set(block "")
  foreach(i RANGE 9)
    if(i EQUAL 0)
      string(APPEND block "(* tovari_attribute = \"-name RAM_STYLE M9K\" *)\n")
    else()
      string(APPEND block "(* tovari_attribute = \"-name MAX_FANOUT ${i}\" *)\n")
    endif()
    string(APPEND block "module m${i}(input clk);\n  sub u${i} (.clk(clk));\nendmodule\n")
  endforeach()
  string(LENGTH "${block}" block_size)
  math(EXPR repeats "10000000 / ${block_size} + 1") # 10 MB per chunk
  string(REPEAT "${block}" ${repeats} chunk)
  file(WRITE ${big} "")
  foreach(i RANGE 9)
    file(APPEND ${big} "${chunk}")
  endforeach()
endif()

set(labels_file ${WORK_DIR}/many_labels.vhd)
set(labels "l0")
foreach(i RANGE 1 15999)
  string(APPEND labels ", l${i}")
endforeach()
file(WRITE ${labels_file} "entity e is end;\narchitecture a of e is\n"
                          "  attribute tovari_attribute : string;\n"
                          "  attribute tovari_attribute of ${labels} : label is \"-name DONT_TOUCH on\";\n"
                          "begin\nend;\n")

function(run_limited file limit expected_status)
  math(EXPR bytes "${limit} * 1048576")
  foreach(format text json sarif)
    execute_process(COMMAND ${PRLIMIT} --as=${bytes} ${PROGRAM} --format ${format} ${file}
                    OUTPUT_FILE /dev/null ERROR_VARIABLE errors
                    RESULT_VARIABLE status)
    if(NOT status EQUAL expected_status)
      message(FATAL_ERROR "${file} as ${format} within ${limit} MiB: status ${status}, expected "
                          "${expected_status}: ${errors}")
    endif()
  endforeach()
endfunction()

run_limited(${labels_file} ${LABEL_LIMIT} 0)
run_limited(${big} ${BIG_LIMIT} 1)
