//------------------------------------------------------------------------------
// dev_family_string.h
// Device database: the user texts of device families.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "dev/dev_family.h"

/// The user text of `family` (its name in the family table); "" for an unknown family.
/// The text lives as long as the process.
PLATFORM_API const char* dstr_get_user_string(DEV_FAMILY_ENUM family);
