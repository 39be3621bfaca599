//------------------------------------------------------------------------------
// cfg.h
// Configuration-switch stand-in: named on/off switches.
//------------------------------------------------------------------------------
#pragma once

/// Whether switch `name` is on; a switch nobody set is off.
bool cfg_is_on(const char* name);
/// Whether switch `name` is on; a switch nobody set answers `default_value`.
bool cfg_is_on(const char* name, bool default_value);

/// Sets switch `name` (host and test side).
void cfg_set_switch(const char* name, bool on);
/// Forgets every switch that was set.
void cfg_clear_switches();
