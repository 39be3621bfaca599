//------------------------------------------------------------------------------
// gtn_parameter.h
// Parameters in the generic-netlist layer: global parameter assignments of a database and
// the parameters of a module by name (RTL) and by position.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "gtn/gtn_asgn.h"

#include <boost/optional.hpp>

#include <string>

class DDM_DB;
class DDM_MODULE;

/// A module parameter's value with its type code; type 0 means the value is untyped.
struct PLATFORM_API GTN_PARAMETER_VALUE {
  std::string value;                                    ///< value text
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE; ///< parameter type code, or 0
};

/// Meanings of the stand-in:
///  - a global parameter assignment is a statement "set_parameter -name <name> value
///    <value>" of the database (its leaf databases are not searched); among several for one
///    name (matched exactly) the last made counts;
///  - module parameters are kept per module in the module's database and die with it; RTL
///    parameters are matched by exact name; ordered parameters count from position 0.

/// The global parameter assignment of `name` in `db`: its statement and its value argument
/// (the info's setting is 547). Nothing for a null database or name.
PLATFORM_API boost::optional<GTN_ASGN_CACHE::ASGN_INFO>
gtn_get_global_parameter_asgn_info(const DDM_DB* db, const char* name);
/// The RTL parameter `name` of `module`; fills `origin` (when given) with where it was set.
PLATFORM_API boost::optional<GTN_PARAMETER_VALUE>
gtn_get_rtl_parameter(const DDM_MODULE* module, const char* name, std::string* origin);
/// The parameter of `module` at `position`; fills `origin` (when given) as above.
PLATFORM_API boost::optional<GTN_PARAMETER_VALUE>
gtn_get_ordered_parameter(const DDM_MODULE* module, int position, std::string* origin);

//------------------------------------------------------------------------------
// Construction API
//------------------------------------------------------------------------------

/// Makes "set_parameter -name <name> value <value>" at `file`:`line` in `db`.
PLATFORM_API GTN_CONSTRAINT_STMT*
gtn_add_global_parameter_assignment(DDM_DB* db, const std::string& name, const std::string& value,
                                    const std::string& file = "", int line = 0);
/// Sets (or replaces) the RTL parameter `name` of `module`.
PLATFORM_API void gtn_set_rtl_parameter(DDM_MODULE* module, const std::string& name,
                                        const std::string& value, ACF_VARIABLE_TYPE_ENUM type,
                                        const std::string& origin = "");
/// Appends a parameter to `module`'s ordered parameters.
PLATFORM_API void gtn_add_ordered_parameter(DDM_MODULE* module, const std::string& value,
                                            ACF_VARIABLE_TYPE_ENUM type,
                                            const std::string& origin = "");
