//------------------------------------------------------------------------------
// acf_variable_names.h
// Settings-model names of settings, as the design databases and the library need them.
//------------------------------------------------------------------------------
#pragma once

#include "acf/acf_types.h"

/// The user name of setting `type` (for example the text after "-name" in a statement).
/// The settings catalogue answers it; without a catalogue linked in, the fallback gives
/// "ACF_VARIABLE_<code>". Never null.
const char* acf_get_variable_user_name(ACF_VARIABLE_TYPE_ENUM type);

/// The setting whose user name is `name` (case-insensitive), or ACF_VARIABLE_TYPE_NONE.
/// Without a catalogue linked in, the fallback reads "ACF_VARIABLE_<code>".
ACF_VARIABLE_TYPE_ENUM acf_user_name_to_variable_type(const char* name);
