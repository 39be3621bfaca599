//------------------------------------------------------------------------------
// hdb_option.h
// Hierarchy-database option: one setting's value in a section.
//------------------------------------------------------------------------------
#pragma once

#include "acf/acf_types.h"

/// An option of the hierarchy database. The value check answers from the settings
/// catalogue (see acf/acf.h).
class HDB_OPTION {
public:
  /// True when `value` is a legal value text for setting `type`.
  static bool value_is_ok(ACF_VARIABLE_TYPE_ENUM type, const char* value);
};
