//------------------------------------------------------------------------------
// cfg.h
// Configuration-switch stand-in: named on/off switches.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

/// Whether switch `name` is on; a switch nobody set is off.
PLATFORM_API bool cfg_is_on(const char* name);
/// Whether switch `name` is on; a switch nobody set answers `default_value`.
PLATFORM_API bool cfg_is_on(const char* name, bool default_value);

/// Sets switch `name` (host and test side).
PLATFORM_API void cfg_set_switch(const char* name, bool on);
/// Forgets every switch that was set.
PLATFORM_API void cfg_clear_switches();
