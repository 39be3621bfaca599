//------------------------------------------------------------------------------
// gtn_objects.h
// The generic-netlist layer's view of design-data-model entities, source files and
// statements: the same objects with the layer's operations.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"
#include "ddm/ddm_db.h"
#include "hdb/hdb_source_file.h"

#include <boost/optional.hpp>

#include <map>
#include <string>
#include <vector>

/// Kind of a generic-netlist entity (second byte of DDM_ENTITY::get_type()).
enum GTN_ENTITY_TYPE : unsigned char {
  GTN_ENTITY_TYPE_UNKNOWN = 0,
  GTN_ENTITY_TYPE_VHDL = 1,
  GTN_ENTITY_TYPE_VERILOG = 2,
  GTN_ENTITY_TYPE_SYSTEMVERILOG = 3,
  GTN_ENTITY_TYPE_BLACK_BOX = 4,
};

/// A design entity as the generic-netlist layer sees it.
class PLATFORM_API GTN_ENTITY : public DDM_ENTITY {
public:
  using DDM_ENTITY::DDM_ENTITY;

  /// The user text of an entity type: "VHDL entity", "Verilog module", "SystemVerilog
  /// module", "black box" or "design entity".
  static const char* get_entity_type_user_name(GTN_ENTITY_TYPE type);

  GTN_ENTITY_TYPE get_gtn_entity_type() const {
    return static_cast<GTN_ENTITY_TYPE>((get_type() >> 8) & 0xFF);
  }
  /// The entity's source file, or null.
  GTN_SOURCE_FILE* get_gtn_source_file() const;
};

/// The object a DDM_ENTITY* names (every entity is made as a GTN_ENTITY).
inline GTN_ENTITY* gtn_entity_of(DDM_ENTITY* entity) {
  return static_cast<GTN_ENTITY*>(entity);
}
inline const GTN_ENTITY* gtn_entity_of(const DDM_ENTITY* entity) {
  return static_cast<const GTN_ENTITY*>(entity);
}

/// A design source file as the generic-netlist layer sees it: file types, flag word,
/// compile attributes and per-file string arguments.
class PLATFORM_API GTN_SOURCE_FILE : public DDM_SOURCE_FILE {
public:
  using DDM_SOURCE_FILE::DDM_SOURCE_FILE;

  FIO_FILE_TYPE get_fio_file_type() const { return FIO_FILE_TYPE(get_type() & 0xFF); }
  FIO_FILE_TYPE get_fio_user_file_type() const { return m_user_type; }
  void set_fio_user_file_type(FIO_FILE_TYPE type) { m_user_type = type; }
  int get_analyze_order() const { return m_analyze_order; }
  void set_analyze_order(int order) { m_analyze_order = order; }
  const std::string& get_checksum() const { return m_checksum; }
  void set_checksum(const std::string& checksum) { m_checksum = checksum; }
  const std::string& get_include_files() const { return m_include_files; }
  void set_include_files(const std::string& files) { m_include_files = files; }
  unsigned get_ipcp_core_id() const { return m_core_id; }
  void set_ipcp_core_id(unsigned id) { m_core_id = id; }
  const std::vector<unsigned>& get_ipcp_source_core_ids() const { return m_source_core_ids; }
  void set_ipcp_source_core_ids(const std::vector<unsigned>& ids) { m_source_core_ids = ids; }

  // --- Flag word (bits numbered as HDB_SOURCE_FILE::FLAG_ENUM) ---
  bool test_flag(unsigned char flag) const { return flag < 32 && (m_flag_word >> flag) & 1u; }
  void set_flag(unsigned char flag) {
    if (flag < 32)
      m_flag_word |= 1u << flag;
  }
  void clear_flag(unsigned char flag) {
    if (flag < 32)
      m_flag_word &= ~(1u << flag);
  }
  void set_flags(const HDB_SOURCE_FILE::FLAGS& flags) { m_flag_word = flags.get_word(); }
  /// Makes this file's flag word equal to `other`'s.
  void adopt_flags(const GTN_SOURCE_FILE* other) { m_flag_word = other->m_flag_word; }

  // --- Arguments ---
  boost::optional<std::string> find_string_argument_value(ACF_ARGUMENT_TYPE_ENUM kind) const;
  void set_string_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, const std::string& value) {
    m_arguments[kind] = value;
  }

private:
  FIO_FILE_TYPE m_user_type = FIO_FILE_TYPE_UNKNOWN;
  int m_analyze_order = 0;
  std::string m_checksum;
  std::string m_include_files;
  unsigned m_core_id = 0;
  std::vector<unsigned> m_source_core_ids;
  std::map<int, std::string> m_arguments;
};

/// The object a DDM_SOURCE_FILE* names (every file is made as a GTN_SOURCE_FILE).
inline GTN_SOURCE_FILE* gtn_source_file_of(DDM_SOURCE_FILE* file) {
  return static_cast<GTN_SOURCE_FILE*>(file);
}

/// A constraint statement as the generic-netlist layer sees it.
/// Text form (to_string): the command, then " name value" for each argument in order
/// (a value with a space in braces), then " {name=value}" for each property.
class PLATFORM_API GTN_CONSTRAINT_STMT : public DDM_CONSTRAINT_STMT {
public:
  using DDM_CONSTRAINT_STMT::DDM_CONSTRAINT_STMT;

  /// The first argument named `name`, if any.
  boost::optional<DDM_CONSTRAINT_ARG&> get_arg(const std::string& name) const;
  std::string to_string() const;
};
