//------------------------------------------------------------------------------
// hdb_design_unit.h
// Hierarchy-database design units and entities.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "msg/msg_location.h"

#include <memory>
#include <string>

class HDB_SOURCE_FILE;
class MORVA_ELABORATOR; // the front end's elaborator; held, never used, by the database

/// A design unit (entity, module, package) of a project. Open to extension: subclasses
/// may add data. Owned by its HDB_NAMESPACE.
/// Invariant: the location, when set, is a copy the unit owns.
class PLATFORM_API HDB_DESIGN_UNIT {
public:
  /// Kind of design unit; the low byte of the design data model's entity type uses the same
  /// numbers.
  enum TYPE : unsigned char {
    TYPE_UNKNOWN = 0,
    TYPE_ENTITY = 1, ///< VHDL entity
    TYPE_MODULE = 2, ///< Verilog or SystemVerilog module
    TYPE_PACKAGE = 3,
    TYPE_CONFIGURATION = 4,
    TYPE_INTERFACE = 5,
  };

  HDB_DESIGN_UNIT(std::string name, std::string library, TYPE type);
  virtual ~HDB_DESIGN_UNIT() = default;
  HDB_DESIGN_UNIT(const HDB_DESIGN_UNIT&) = delete;
  HDB_DESIGN_UNIT& operator=(const HDB_DESIGN_UNIT&) = delete;

  /// The text of a design-unit type: "entity", "module", "package", "configuration",
  /// "interface" or "unknown".
  static const char* type_string(TYPE type);

  const std::string& get_name() const { return m_name; }
  /// Appends the library name to `out`.
  void get_library(std::string& out) const { out += m_library; }
  TYPE get_type() const { return m_type; }
  const char* get_type_string() const { return type_string(m_type); }

  /// The source file, or null.
  HDB_SOURCE_FILE* get_file() const { return m_file; }
  void set_file(HDB_SOURCE_FILE* file) { m_file = file; }

  /// The location of the unit's declaration, or null when none was set.
  MSG_LOCATION_SCHEMA* get_location() const { return m_location.get(); }
  /// Copies file, line and column of `location` (null takes the location away).
  void set_location(const MSG_LOCATION_SCHEMA* location);

  /// The elaborator the front end attached to this unit, or null.
  MORVA_ELABORATOR* get_elaborator() const { return m_elaborator; }
  void set_elaborator(MORVA_ELABORATOR* elaborator) { m_elaborator = elaborator; }

private:
  std::string m_name;
  std::string m_library;
  TYPE m_type;
  HDB_SOURCE_FILE* m_file = nullptr;
  std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> m_location;
  MORVA_ELABORATOR* m_elaborator = nullptr;
};

/// A design entity of the hierarchy database.
class PLATFORM_API HDB_ENTITY : public HDB_DESIGN_UNIT {
public:
  using HDB_DESIGN_UNIT::HDB_DESIGN_UNIT;
};
