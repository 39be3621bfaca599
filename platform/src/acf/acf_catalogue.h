//------------------------------------------------------------------------------
// acf_catalogue.h
// A settings catalogue read from its JSON form, with the lookups the acf_* queries use.
//------------------------------------------------------------------------------
#pragma once

#include "acf/acf.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// The JSON text of the catalogue shipped with the platform (generated at build time).
const char* acf_default_catalogue_json();

/// Which value texts a setting takes.
enum class ACF_VALUE_KIND { ANY, BOOLEAN, INTEGER, LIST };

/// One setting of the catalogue. Texts used as keys are folded to lower case (ASCII).
struct ACF_VARIABLE {
  std::string name;                                        ///< as the catalogue spells it
  int code = 0;                                            ///< ACF_VARIABLE_TYPE_ENUM value
  ACF_VALUE_KIND kind = ACF_VALUE_KIND::ANY;               ///< legal values
  std::unordered_set<std::string> legal_values;            ///< folded texts of a LIST
  std::unordered_map<std::string, std::string> old_values; ///< folded old text -> new text
  bool sections = false;                                   ///< may carry a -section_id
  bool entity = false;                                     ///< may be made on an entity
};

/// A loaded catalogue.
///
/// Invariants: names (folded) and codes are unique; no text holds a NUL byte and no JSON
/// object of the source repeats a key; codes are positive; no obsolete name is
/// also a setting's name. Once built it is never changed, so the texts it hands out stay valid.
class ACF_CATALOGUE {
public:
  /// Reads `text`; on failure returns false and sets `fault` (what is wrong and where).
  bool parse(const std::string& text, std::string* fault);

  /// The setting named `name` (any case), or null.
  const ACF_VARIABLE* find_by_name(const char* name) const;
  /// The setting with `code`, or null.
  const ACF_VARIABLE* find_by_code(int code) const;
  /// True when `name` (any case) is an obsolete setting name.
  bool is_obsolete(const char* name) const;
  /// The settings as the catalogue spells them, in its order.
  const std::vector<ACF_SETTING_INFO>& infos() const { return m_infos; }
  /// The obsolete names as the catalogue spells them, in its order.
  const std::vector<std::string>& obsolete_names() const { return m_obsolete_names; }

private:
  std::vector<ACF_VARIABLE> m_variables;
  std::unordered_map<std::string, std::size_t> m_by_name;
  std::unordered_map<int, std::size_t> m_by_code;
  std::unordered_set<std::string> m_obsolete;
  std::vector<ACF_SETTING_INFO> m_infos;
  std::vector<std::string> m_obsolete_names;
};

/// `text` with the ASCII letters in lower case.
std::string acf_fold(const char* text);
