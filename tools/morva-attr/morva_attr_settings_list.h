//------------------------------------------------------------------------------
// morva_attr_settings_list.h
// The settings catalogue in force, printed for people: a table of every setting, or the
// details of one.
//------------------------------------------------------------------------------
#pragma once

#include <ostream>
#include <string>

/// Prints the catalogue in force as a table, one setting a line in catalogue order: name,
/// value kind and legal values, old values ("OLD->NEW"), whether it takes sections and
/// whether it may be made on an entity; then the obsolete names.
void morva_attr_list_settings(std::ostream& out);

/// Prints the details of setting `name` (any case), or says that it is obsolete. False when
/// the catalogue knows no such name; then `error` says so, with the nearest names.
bool morva_attr_describe_setting(std::ostream& out, const std::string& name, std::string& error);
