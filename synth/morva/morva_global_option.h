//------------------------------------------------------------------------------
// morva_global_option.h
// Lookup of a global setting in an action-point instance, shared by the analysis record
// and the elaboration context so both read global settings the same way.
//------------------------------------------------------------------------------
#pragma once

#include "acf/acf_types.h"

class HDB_NAMESPACE;
class HDB_OPTION;

/// The option `setting` of the section of kind `section` with the empty identifier in
/// `action_pt_inst` (not null); null when the section or the option is missing. Section
/// kinds are 8 bits wide in the hierarchy database, so only the low 8 bits of `section`
/// select the section.
HDB_OPTION* morva_find_global_option(HDB_NAMESPACE* action_pt_inst, ACF_SECTION_TYPE_ENUM section,
                                     ACF_VARIABLE_TYPE_ENUM setting);
