//------------------------------------------------------------------------------
// acf.h
// Settings-model stand-in: which assignment names exist, their codes, legal values,
// old-style values and where they may be used, answered from a settings catalogue.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"

#include <string>

/// Categories of use that acf_test_file_category_target_type answers.
enum ACF_FILE_CATEGORY : int {
  ACF_FILE_CATEGORY_ENTITY = 4,  ///< an assignment made on a design entity
  ACF_FILE_CATEGORY_SECTION = 6, ///< an assignment qualified by a section id
};

// The catalogue is a JSON document:
//
//   { "variables": [ { "name": "SOME_SETTING", "code": 1234,
//                      "values": "any" | "boolean" | "integer" | ["LEGAL", "TEXTS"],
//                      "old_values": { "OLD": "NEW" },
//                      "sections": true, "entity": true } ],
//     "obsolete": [ "OLD_SETTING_NAME" ] }
//
// Names, values and old values are matched case-insensitively (ASCII). "boolean" takes ON
// and OFF, "integer" an optional minus sign and decimal digits. "old_values", "sections" and
// "entity" are optional (no conversions, false, false). The catalogue shipped with the
// platform is in force until a host loads another one.

//------------------------------------------------------------------------------
// Queries
//------------------------------------------------------------------------------

/// The code of assignment name `name`, ACF_VARIABLE_TYPE_NONE when it names none (or is null).
PLATFORM_API ACF_VARIABLE_TYPE_ENUM acf_user_name_to_variable_type(const char* name);

/// The name of setting `type` as the catalogue spells it; "ACF_VARIABLE_<code>" when no
/// setting has that code. Never null; the text stays valid for the life of the process.
PLATFORM_API const char* acf_get_variable_user_name(ACF_VARIABLE_TYPE_ENUM type);

/// True when `name` was an assignment name and no longer is.
PLATFORM_API bool acf_is_obsolete_assignment_name(const char* name);

/// True when settings of `type` may be used in `category` (ACF_FILE_CATEGORY). The two flags
/// are accepted for the callers' sake; the catalogue's answer does not depend on them.
PLATFORM_API bool acf_test_file_category_target_type(ACF_VARIABLE_TYPE_ENUM type, int category,
                                                     bool allow_hidden, bool allow_internal);

/// The current form of the old-style value `value` of setting `type`, or null when the
/// catalogue has none. The catalogue's conversions hold for every device `family`. The text
/// stays valid for the life of the process.
PLATFORM_API const char* acf_convert_old_value_to_new(ACF_VARIABLE_TYPE_ENUM type,
                                                      const char* value, int family);

//------------------------------------------------------------------------------
// Host and test side: choosing the catalogue
//------------------------------------------------------------------------------

/// Loads the catalogue in file `path` in place of the one in force. On failure returns false,
/// keeps the previous catalogue and, when `error` is given, says which file and what fault.
PLATFORM_API bool acf_load_catalogue_file(const std::string& path, std::string* error = nullptr);

/// As acf_load_catalogue_file, from the JSON text `text`; `name` names it in the error.
PLATFORM_API bool acf_load_catalogue_text(const std::string& text, std::string* error = nullptr,
                                          const std::string& name = "catalogue text");

/// Puts the catalogue shipped with the platform back in force.
PLATFORM_API void acf_reset_default_catalogue();
