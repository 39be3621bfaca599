//------------------------------------------------------------------------------
// morva_attr_settings_list.cpp
//------------------------------------------------------------------------------
#include "morva_attr_settings_list.h"

#include "morva_attr_hints.h"

#include "morva_utility.h"

#include "acf/acf.h"

#include <algorithm>

namespace {

std::string yes_no(bool flag) {
  return flag ? "yes" : "no";
}

// Joins the pairs in the order the setting holds them, so (A, B) and (C, D) give "A->B, C->D". A
// setting without old values gives "-", which keeps the column from looking blank.
std::string old_values_of(const ACF_SETTING_INFO& setting) {
  std::string text;
  for (const auto& [old_text, current] : setting.old_values)
    text += (text.empty() ? "" : ", ") + old_text + "->" + current;
  return text.empty() ? "-" : text;
}

// The test before the subtraction matters because both sizes are unsigned: a text longer than
// `width` would wrap to a huge count. Such a text comes back whole, not cut.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// Setting names are matched as the library matches them: ASCII case folded.
bool same_name(const std::string& a, const std::string& b) {
  return stl_ascii_stricmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

void morva_attr_list_settings(std::ostream& out) {
  const std::vector<ACF_SETTING_INFO>& settings = acf_setting_infos();
  // The starting widths are the lengths of "NAME" and "VALUES", so the headings still fit when
  // every entry is shorter or the catalogue is empty.
  std::size_t name_width = 4;
  std::size_t values_width = 6;
  for (const ACF_SETTING_INFO& setting : settings) {
    name_width = std::max(name_width, setting.name.size());
    values_width = std::max(values_width, morva_attr_value_phrase(setting).size());
  }
  out << padded("NAME", name_width) << "  " << padded("VALUES", values_width)
      << "  SECTIONS  ENTITY  OLD VALUES\n";
  // The fixed widths 8 and 6 are the lengths of "SECTIONS" and "ENTITY"; they must change along
  // with those headings. The last column needs no padding.
  for (const ACF_SETTING_INFO& setting : settings)
    out << padded(setting.name, name_width) << "  "
        << padded(morva_attr_value_phrase(setting), values_width) << "  "
        << padded(yes_no(setting.sections), 8) << "  " << padded(yes_no(setting.entity), 6) << "  "
        << old_values_of(setting) << '\n';
  std::string obsolete;
  for (const std::string& name : acf_obsolete_names())
    obsolete += (obsolete.empty() ? "" : ", ") + name;
  out << settings.size() << " settings; obsolete names (ignored with a warning): "
      << (obsolete.empty() ? "none" : obsolete) << '\n';
}

// Current settings are searched before obsolete names, so a name in both lists is described as a
// current one. `error` is written only when both searches fail.
bool morva_attr_describe_setting(std::ostream& out, const std::string& name, std::string& error) {
  for (const ACF_SETTING_INFO& setting : acf_setting_infos()) {
    if (!same_name(setting.name, name))
      continue;
    out << setting.name << " (code " << setting.code << ")\n"
        << "  values:     " << morva_attr_value_phrase(setting) << '\n'
        << "  old values: " << old_values_of(setting) << '\n'
        << "  sections:   " << (setting.sections ? "takes -section_id" : "takes no sections")
        << '\n'
        << "  entity:     "
        << (setting.entity ? "may be made on a design entity" : "not on a design entity") << '\n';
    return true;
  }
  for (const std::string& obsolete : acf_obsolete_names())
    if (same_name(obsolete, name)) {
      out << obsolete
          << ": an obsolete setting name; an assignment of it is ignored with "
             "warning 271001\n";
      return true;
    }
  error = "no setting is named \"" + name + "\"";
  // The separator depends on the position: one name gives "; did you mean A?", two give "A or B?"
  // and three give "A, B or C?". With no near name the message ends after the quoted name.
  std::vector<std::string> near = morva_attr_nearest_settings(name, 3);
  for (std::size_t i = 0; i < near.size(); ++i)
    error += (i == 0 ? "; did you mean " : i + 1 == near.size() ? " or " : ", ") + near[i];
  if (!near.empty())
    error += "?";
  return false;
}
