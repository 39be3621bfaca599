# The persistent schema unit synth_morva__pdb, generated into the build folder from
# synth_morva__pdb.schema. Included by synth/CMakeLists.txt, this file adds the generation
# step; run with `cmake -P` (SCHEMA and OUTPUT given), it is the generator itself.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(MORVA_PDB_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/synth_morva__pdb.schema)
  set(MORVA_PDB_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/synth_morva__pdb.cpp)
  add_custom_command(
    OUTPUT ${MORVA_PDB_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DSCHEMA=${MORVA_PDB_SCHEMA} -DOUTPUT=${MORVA_PDB_OUTPUT}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${MORVA_PDB_SCHEMA} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Generating the persistent schema unit synth_morva__pdb"
    VERBATIM)
  target_sources(synth_morva PRIVATE ${MORVA_PDB_OUTPUT})
  return()
endif()

#------------------------------------------------------------------------------
# Generator
#------------------------------------------------------------------------------

cmake_minimum_required(VERSION 3.25)

function(schema_error text)
  message(FATAL_ERROR "${SCHEMA}:${line_number}: ${text}")
endfunction()

# Appends the code of one field transfer to `body` in the caller.
function(emit_field member kind pointee)
  set(code "  segment.set_field(\"${member}\", __LINE__);\n")
  if(kind STREQUAL "integer")
    string(APPEND code "  morva_pdb::transfer_integer(segment, ${member});\n")
  elseif(kind STREQUAL "count")
    string(APPEND code "  morva_pdb::transfer_count(segment, ${member});\n")
  elseif(kind STREQUAL "flag")
    string(APPEND code "  ${member} = segment.transfer_flag(${member});\n")
  elseif(kind STREQUAL "text")
    string(APPEND code "  morva_pdb::transfer_text(segment, ${member});\n")
  elseif(kind STREQUAL "texts")
    string(APPEND code "  morva_pdb::transfer_text_list(segment, ${member});\n")
  elseif(kind STREQUAL "pointer")
    string(APPEND code
      "  static_assert(std::is_same<decltype(${member}), ${pointee}*>::value, \"declared pointee\");\n"
      "  segment.transfer_pointer(${member});\n")
  elseif(kind STREQUAL "pointers")
    string(APPEND code
      "  static_assert(std::is_same<decltype(${member}), std::vector<${pointee}*>>::value,\n"
      "                \"declared pointee\");\n"
      "  morva_pdb::transfer_pointer_list(segment, ${member});\n")
  else()
    schema_error("unknown transfer kind \"${kind}\"")
  endif()
  set(body "${body}${code}" PARENT_SCOPE)
endfunction()

# Appends the registration and persistence members of the current class to `out`.
function(emit_class)
  if(NOT class_name)
    return()
  endif()
  if(registration STREQUAL "abstract")
    set(thunk PDB_ABSTRACT_CLASS_THUNK)
  else()
    set(thunk PDB_CLASS_THUNK)
  endif()
  if(registration STREQUAL "plain")
    set(has_vtable false)
  else()
    set(has_vtable true)
  endif()
  if(base STREQUAL "-")
    set(base_thunk nullptr)
  else()
    set(base_thunk "&${base}::s_thunk")
  endif()
  set(seg "PDB_${kind}_SEG_BASE")

  set(code "\n//------------------------------------------------------------------------------\n")
  string(APPEND code "// ${class_name}\n")
  string(APPEND code "//------------------------------------------------------------------------------\n\n")
  if(NOT base STREQUAL "-")
    string(APPEND code
      "static_assert(std::is_base_of<${base}, ${class_name}>::value, \"registered base is a C++ base\");\n")
  endif()
  string(APPEND code
    "${thunk}<${class_name}> ${class_name}::s_thunk(\n"
    "    \"${class_name}\", ${id}u, ${base_thunk}, typeid(${class_name}), sizeof(${class_name}),\n"
    "    PDB_SEGMENT_KIND_${kind}, \"MORVA\", morva_pdb::UNIT, __LINE__, false, ${has_vtable});\n\n"
    "const PDB_STATIC_THUNK_INFO* ${class_name}::pdb_thunk() { return &s_thunk; }\n\n"
    "const PDB_VIRTUAL_THUNK_INFO* ${class_name}::pdb_thunk_info() const { return &s_thunk; }\n\n"
    "void* ${class_name}::pdb_this_ptr() { return this; }\n\n"
    "void ${class_name}::serialize(PDB_SEGMENT& segment) { *this << segment.as<${seg}>(); }\n\n"
    "void ${class_name}::operator<<(PDB_SEGMENT_TEMPLATE<${seg}>& segment) {\n")
  if(NOT registration STREQUAL "frameless")
    string(APPEND code "  segment.begin_object(&s_thunk);\n")
  endif()
  if(NOT base STREQUAL "-")
    string(APPEND code "  segment.set_field(\"${base}\", __LINE__);\n  ${base}::operator<<(segment);\n")
  endif()
  string(APPEND code "${body}")
  if(NOT registration STREQUAL "frameless")
    string(APPEND code "  segment.end_object();\n")
  endif()
  string(APPEND code "}\n")
  set(out "${out}${code}" PARENT_SCOPE)
endfunction()

set(out
"// Generated from synth_morva__pdb.schema by synth_morva__pdb.cmake: do not edit.
// The persistent schema of the HDL data model: class registrations in registration
// order, and each class's transfer routine.
#include \"morva_internal_error.h\"
#include \"morva_pdb_transfer.h\"
#include \"morva_port_info.h\"
#include \"morva_value.h\"

#include <type_traits>
#include <typeinfo>
#include <vector>

MORVA_UNIT_REGISTRATION()
")

file(STRINGS ${SCHEMA} lines)
set(line_number 0)
set(class_name "")
foreach(text IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE "#.*$" "" text "${text}")
  string(STRIP "${text}" text)
  if(text STREQUAL "")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${text}")
  list(GET words 0 keyword)
  list(LENGTH words count)
  if(keyword STREQUAL "class")
    if(NOT count EQUAL 6)
      schema_error("a class line has 5 entries")
    endif()
    emit_class()
    list(GET words 1 class_name)
    list(GET words 2 base)
    list(GET words 3 id)
    list(GET words 4 registration)
    list(GET words 5 kind)
    if(NOT registration MATCHES "^(abstract|concrete|plain|frameless)$")
      schema_error("unknown registration \"${registration}\"")
    endif()
    if(NOT kind MATCHES "^(ANY|HDB)$")
      schema_error("unknown segment kind \"${kind}\"")
    endif()
    if(NOT id MATCHES "^[0-9]+$")
      schema_error("a class identifier is a decimal number")
    endif()
    set(body "")
  elseif(keyword STREQUAL "field")
    if(NOT class_name)
      schema_error("a field before the first class")
    endif()
    if(count LESS 3 OR count GREATER 4)
      schema_error("a field line has 2 or 3 entries")
    endif()
    list(GET words 1 member)
    list(GET words 2 field_kind)
    set(pointee "")
    if(count EQUAL 4)
      list(GET words 3 pointee)
    endif()
    if(field_kind MATCHES "^pointers?$" AND pointee STREQUAL "")
      schema_error("a pointer field names its declared class")
    endif()
    emit_field(${member} ${field_kind} "${pointee}")
  else()
    schema_error("unknown line \"${keyword}\"")
  endif()
endforeach()
emit_class()

file(WRITE ${OUTPUT} "${out}")
