# Runs morva-attr under an address-space limit (prlimit --as) on files generated here: a
# Verilog source of 100 MB with about a million attributes, one in ten of them bad (read as
# it stands, and included from a one-line file, which makes the preprocessor put out a copy
# of it), and VHDL sources with one attribute on 16,000 labels (a short text and a 22 KB
# one), 200,000 label attributes in one architecture with an instance statement for each
# label, 100 attributes on one list of 1,000 labels, and one label attribute followed by
# 200,000 signal and entity attributes, and one attribute on a million distinct labels on
# one line (legal, and with an illegal value); in every output format the run must end with its
# normal status (1: errors found, 0: clean), not run out of memory.
#
# The limit of each run is the program's own address space (found here on an empty source,
# so that it holds for any build and C library) plus twice the size of the largest input
# plus a headroom:
#   PROGRAM        the program
#   WORK_DIR       where the files are generated
#   BIG_HEADROOM   headroom for the 100 MB source, in MiB
#   LABEL_HEADROOM headroom for the labels sources, in MiB
#   RUN_TIMEOUT    longest time one run may take, in seconds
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

set(included ${WORK_DIR}/include_many_modules.v)
file(WRITE ${included} "`include \"many_modules.v\"\n")

set(labels "l0")
foreach(i RANGE 1 15999)
  string(APPEND labels ", l${i}")
endforeach()
set(long_text "-name DONT_TOUCH on")
foreach(i RANGE 1 1100)
  math(EXPR fanout "${i} % 50 + 1")
  string(APPEND long_text " -name MAX_FANOUT ${fanout}")
endforeach()
function(write_labels file text)
  file(WRITE ${file} "entity e is end;\narchitecture a of e is\n"
                     "  attribute tovari_attribute : string;\n"
                     "  attribute tovari_attribute of ${labels} : label is \"${text}\";\n"
                     "begin\nend;\n")
endfunction()
set(short_labels ${WORK_DIR}/many_labels.vhd)
set(long_labels ${WORK_DIR}/many_labels_long_text.vhd)
write_labels(${short_labels} "-name DONT_TOUCH on")
write_labels(${long_labels} "${long_text}")

# VHDL sources with many label attributes in one architecture, written block by block: each
# block is `lines` with "@" replaced by the block's number, so that every name differs.
function(write_blocks file lines count)
  math(EXPR last "${count} - 1")
  foreach(j RANGE ${last})
    string(REPLACE "@" "${j}" block "${lines}")
    file(APPEND ${file} "${block}")
  endforeach()
endfunction()
set(vhdl_head "entity e is end;\narchitecture a of e is\n  attribute tovari_attribute : string;\n")

set(many_label_attributes ${WORK_DIR}/many_label_attributes.vhd)
set(attributes "")
set(statements "")
foreach(i RANGE 999)
  string(APPEND attributes
         "  attribute tovari_attribute of inst_block@_cell${i} : label is \"-name DONT_TOUCH on\";\n")
  string(APPEND statements "  inst_block@_cell${i} : register_cell_type port map (x);\n")
endforeach()
file(WRITE ${many_label_attributes} "${vhdl_head}")
write_blocks(${many_label_attributes} "${attributes}" 200)
file(APPEND ${many_label_attributes} "begin\n")
write_blocks(${many_label_attributes} "${statements}" 200)
file(APPEND ${many_label_attributes} "end;\n")

set(list_attributes ${WORK_DIR}/attributes_on_one_list.vhd)
set(list "l0")
set(statements "  l0 : cell port map (x);\n")
foreach(i RANGE 1 999)
  string(APPEND list ", l${i}")
  string(APPEND statements "  l${i} : cell port map (x);\n")
endforeach()
file(WRITE ${list_attributes} "${vhdl_head}")
foreach(i RANGE 1 100)
  file(APPEND ${list_attributes}
       "  attribute tovari_attribute of ${list} : label is \"-name MAX_FANOUT ${i}\";\n")
endforeach()
file(APPEND ${list_attributes} "begin\n${statements}end;\n")

set(after_label ${WORK_DIR}/results_after_a_label_attribute.vhd)
set(attributes "")
foreach(i RANGE 499)
  string(APPEND attributes
         "  attribute tovari_attribute of s@_${i} : signal is \"-name DONT_TOUCH on\";\n"
         "  attribute tovari_attribute of e : entity is \"-name MAX_FANOUT 8\";\n")
endforeach()
file(WRITE ${after_label} "${vhdl_head}"
                          "  attribute tovari_attribute of u1 : label is \"-name DONT_TOUCH on\";\n")
write_blocks(${after_label} "${attributes}" 200)
file(APPEND ${after_label} "begin\n  u1 : sub port map (x);\nend;\n")

# One attribute on a million distinct labels, all on one line of 10 MB: the checker must not
# keep the names of the labels it checked (with "-name DONT_TOUCH on", status 0), and with
# an illegal value (status 1) a message stands for each label on that one line, whose source
# line, caret and UTF-16 column each must cost no more for being on a long line. Labels
# l<j>_<i>, written a thousand at a time.
set(block "")
foreach(i RANGE 999)
  string(APPEND block ", l@_${i}")
endforeach()
function(write_million_labels file text)
  file(WRITE ${file} "${vhdl_head}  attribute tovari_attribute of first")
  write_blocks(${file} "${block}" 1000)
  file(APPEND ${file} " : label is \"${text}\";\nbegin\nend;\n")
endfunction()
set(million_labels ${WORK_DIR}/million_labels.vhd)
set(million_errors ${WORK_DIR}/million_label_errors.vhd)
write_million_labels(${million_labels} "-name DONT_TOUCH on")
write_million_labels(${million_errors} "-name MAX_FANOUT lots")

# The least address space (whole MiB) in which the program reads `file` as text and ends
# with `expected_status`, into `out`.
function(least_address_space file expected_status out)
  set(low 1)
  set(high 1024)
  while(high GREATER low)
    math(EXPR middle "(${low} + ${high}) / 2")
    math(EXPR bytes "${middle} * 1048576")
    execute_process(COMMAND ${PRLIMIT} --as=${bytes} ${PROGRAM} ${file}
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL expected_status)
      set(high ${middle})
    else()
      math(EXPR low "${middle} + 1")
    endif()
  endwhile()
  set(${out} ${high} PARENT_SCOPE)
endfunction()

set(empty ${WORK_DIR}/empty.v)
file(WRITE ${empty} "")
least_address_space(${empty} 0 baseline)
message("the program's own address space: ${baseline} MiB")

# Each run gets a generous time (RUN_TIMEOUT seconds): one that takes longer is a fault of
# its own, a cost that grows faster than the input.
function(run_limited file largest headroom expected_status)
  file(SIZE ${largest} size)
  math(EXPR limit "${baseline} + (2 * ${size} + 1048575) / 1048576 + ${headroom}")
  math(EXPR bytes "${limit} * 1048576")
  foreach(format text json sarif)
    execute_process(COMMAND ${PRLIMIT} --as=${bytes} ${PROGRAM} --format ${format} ${file}
                    OUTPUT_FILE /dev/null ERROR_VARIABLE errors
                    RESULT_VARIABLE status TIMEOUT ${RUN_TIMEOUT})
    if(NOT status EQUAL expected_status)
      message(FATAL_ERROR "${file} as ${format} within ${limit} MiB: status ${status}, expected "
                          "${expected_status}: ${errors}")
    endif()
  endforeach()
  message("${file}: every format within ${limit} MiB")
endfunction()

run_limited(${short_labels} ${short_labels} ${LABEL_HEADROOM} 0)
run_limited(${long_labels} ${long_labels} ${LABEL_HEADROOM} 1)
run_limited(${many_label_attributes} ${many_label_attributes} ${LABEL_HEADROOM} 0)
run_limited(${list_attributes} ${list_attributes} ${LABEL_HEADROOM} 0)
run_limited(${after_label} ${after_label} ${LABEL_HEADROOM} 0)
run_limited(${million_labels} ${million_labels} ${LABEL_HEADROOM} 0)
run_limited(${million_errors} ${million_errors} ${LABEL_HEADROOM} 1)
run_limited(${big} ${big} ${BIG_HEADROOM} 1)
run_limited(${included} ${big} ${BIG_HEADROOM} 1)
