//------------------------------------------------------------------------------
// hdb_option.h
// Hierarchy-database option: one setting's value in a section.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"

#include <string>

class HDB_ASSIGNMENT;
class HDB_SECTION;

/// An option of the hierarchy database. The value check answers from the settings
/// catalogue (see acf/acf.h).
///
/// An option is the value of one setting in one section (a namespace, a component's section
/// or an instance name), made from the assignment that set it. Owned by its section.
/// Typed reads of the value text: Boolean "ON", "TRUE" or "1" (any case) are true; an
/// integer or an enumeration value is the decimal number at the start of the text (0 when
/// there is none).
class PLATFORM_API HDB_OPTION {
public:
  /// True when `value` is a legal value text for setting `type`.
  static bool value_is_ok(ACF_VARIABLE_TYPE_ENUM type, const char* value);

  /// Processing flags of get_option.
  enum PROCESSING : unsigned {
    PROCESSING_NONE = 0,
    PROCESSING_THIS_SECTION_ONLY = 4, ///< look in the given section alone, not its parents
  };

  HDB_OPTION(ACF_VARIABLE_TYPE_ENUM variable, std::string value, HDB_ASSIGNMENT* assignment);
  ~HDB_OPTION() = default;
  HDB_OPTION(const HDB_OPTION&) = delete;
  HDB_OPTION& operator=(const HDB_OPTION&) = delete;

  /// The option of `variable` in `section`: with `effective` the last one set there,
  /// otherwise the first. Without PROCESSING_THIS_SECTION_ONLY in `flags`, the enclosing
  /// sections are searched outwards when `section` has none. Null section or none found:
  /// null.
  static HDB_OPTION* get_option(const HDB_SECTION* section, ACF_VARIABLE_TYPE_ENUM variable,
                                bool effective, unsigned flags);

  ACF_VARIABLE_TYPE_ENUM get_variable() const { return m_variable; }
  bool get_bool_value() const;
  int get_int_value() const;
  ACF_ENUM_VALUE_ENUM get_enum_value() const;
  const std::string& get_string_value() const { return m_value; }
  /// The assignment that made this option; never null for options of the stand-in.
  HDB_ASSIGNMENT* get_assignment() const { return m_assignment; }

private:
  ACF_VARIABLE_TYPE_ENUM m_variable;
  std::string m_value;
  HDB_ASSIGNMENT* m_assignment;
};
