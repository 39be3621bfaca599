# Reads one Verilog file with Yosys and with morva-attr and compares what each says about
# every tovari_attribute: the module it is on or in, the cell (instance) it is on, its text.
#   YOSYS, PROGRAM  the two programs
#   EMULATOR        optional: what runs PROGRAM (a cross build's emulator)
#   WORK_DIR        where both run
#   FILE            the Verilog file
#   OPTIONS         -D and -I options for both, separated by "|" (Yosys' own implicit
#                   -D SYNTHESIS is switched off, so that both see the same macros)
#   OUT_DIR, NAME   Yosys' JSON is written to OUT_DIR/NAME.json (one NAME per test, as
#                   tests run in parallel)
string(REPLACE "|" ";" options "${OPTIONS}")
string(REPLACE "|" " " yosys_options "${OPTIONS}")
set(yosys_json ${OUT_DIR}/${NAME}.json)
file(MAKE_DIRECTORY ${OUT_DIR})

execute_process(
  COMMAND ${YOSYS} -q -p
          "read_verilog -sv -nosynthesis ${yosys_options} ${FILE}; proc; write_json ${yosys_json}"
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status ERROR_VARIABLE yosys_errors OUTPUT_VARIABLE yosys_output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yosys failed on ${FILE}:\n${yosys_output}${yosys_errors}")
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --json ${options} ${FILE}
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE ours ERROR_VARIABLE our_errors)
if(NOT status MATCHES "^[01]$")
  message(FATAL_ERROR "morva-attr failed on ${FILE} (${status}):\n${our_errors}")
endif()

# Yosys: module attributes and cell attributes, as "MODULE|CELL|TEXT" (CELL empty).
file(READ ${yosys_json} yosys)
set(theirs)
string(JSON module_count LENGTH "${yosys}" modules)
math(EXPR last "${module_count} - 1")
foreach(m RANGE ${last})
  string(JSON module MEMBER "${yosys}" modules ${m})
  string(JSON text ERROR_VARIABLE missing GET "${yosys}" modules ${module} attributes
         tovari_attribute)
  if(NOT missing)
    list(APPEND theirs "${module}||${text}")
  endif()
  string(JSON cell_count ERROR_VARIABLE missing LENGTH "${yosys}" modules ${module} cells)
  if(missing OR cell_count EQUAL 0)
    continue()
  endif()
  math(EXPR last_cell "${cell_count} - 1")
  foreach(c RANGE ${last_cell})
    string(JSON cell MEMBER "${yosys}" modules ${module} cells ${c})
    string(JSON text ERROR_VARIABLE missing GET "${yosys}" modules ${module} cells ${cell}
           attributes tovari_attribute)
    if(NOT missing)
      list(APPEND theirs "${module}|${cell}|${text}")
    endif()
  endforeach()
endforeach()

# morva-attr: one record per attribute.
set(mine)
string(JSON count LENGTH "${ours}" attributes)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON module ERROR_VARIABLE no_module GET "${ours}" attributes ${i} module)
    if(no_module)
      message(FATAL_ERROR "morva-attr --json gives no \"module\" of attribute ${i}")
    endif()
    string(JSON text GET "${ours}" attributes ${i} text)
    string(JSON instance GET "${ours}" attributes ${i} instance)
    if(instance STREQUAL "null")
      set(instance "")
    endif()
    list(APPEND mine "${module}|${instance}|${text}")
  endforeach()
endif()

list(SORT theirs)
list(SORT mine)
if(NOT theirs STREQUAL mine)
  list(JOIN theirs "\n  " theirs_text)
  list(JOIN mine "\n  " mine_text)
  message(FATAL_ERROR "${FILE}: Yosys and morva-attr differ\nYosys:\n  ${theirs_text}\n"
                      "morva-attr:\n  ${mine_text}")
endif()
list(LENGTH mine found)
if(found EQUAL 0)
  message(FATAL_ERROR "${FILE}: no tovari_attribute found; the comparison shows nothing")
endif()
