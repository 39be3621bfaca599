//------------------------------------------------------------------------------
// hdb_parameter.h
// Hierarchy-database parameter settings: the parameter assignments made for an instance,
// looked up by name with a search mode, and the parsing of a value into a typed literal.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"

#include <string>

class HDB_INSTANCE_NAME;
class HDB_OPTION;

/// Parameter settings of the hierarchy database.
///
/// Meanings of the stand-in (the real search modes are the database's own):
///  - a parameter setting is made for one scope (an instance name, or null for the design
///    top), one parameter name (matched exactly) and one search mode; get_option answers
///    only for that exact scope, name and mode, so a caller's choice of mode can be seen;
///  - the setting's option and assignment carry the parameter type code (530 to 547, 415)
///    as their variable, the value text as their value, and the target path and origin
///    given at creation;
///  - settings live until clear_parameters.
class PLATFORM_API HDB_PARAMETER {
public:
  /// Search modes of get_option.
  enum SEARCH_MODE : int {
    SEARCH_MODE_1 = 1, ///< the scope's own settings
    SEARCH_MODE_2 = 2, ///< the scope's settings as seen from the hierarchy above
    SEARCH_MODE_6 = 6, ///< settings matched to component parameters
  };

  /// The option of parameter `name` for `scope` under `mode`, or null (also for a null name).
  static HDB_OPTION* get_option(const HDB_INSTANCE_NAME* scope, const char* name, SEARCH_MODE mode);

  /// Parses `value`: decimal digits give 530, a sign and digits 531, a real number 543, one
  /// of 0 1 x X z Z between apostrophes 542, a text in double quotes 532 without its quotes;
  /// anything else is a string, 532, unchanged. Sets both outputs (either may be null).
  static void get_parsed_value_and_type(const char* value, ACF_VARIABLE_TYPE_ENUM* type,
                                        std::string* parsed);

  /// @name Construction API
  /// @{
  /// Makes (or replaces) the setting of `name` for `scope` under `mode`; returns its option.
  /// `flags` are assignment flag numbers (bits) to set, for example 1u << 5.
  static HDB_OPTION* add_parameter(const HDB_INSTANCE_NAME* scope, const std::string& name,
                                   SEARCH_MODE mode, const std::string& value,
                                   ACF_VARIABLE_TYPE_ENUM type, const std::string& target_path = "",
                                   const std::string& origin = "", unsigned flags = 0);
  /// Forgets every parameter setting.
  static void clear_parameters();
  /// @}
};
