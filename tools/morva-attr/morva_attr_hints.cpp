//------------------------------------------------------------------------------
// morva_attr_hints.cpp
//------------------------------------------------------------------------------
#include "morva_attr_hints.h"

#include "acf/acf.h"

#include <algorithm>

namespace {

// The text between the quotes that follow `key` in `text` (the library's messages quote
// their arguments as KEY "ARG"), or empty.
std::string quoted_after(const std::string& text, const std::string& key) {
  std::size_t at = text.find(key + " \"");
  if (at == std::string::npos)
    return std::string();
  std::size_t start = at + key.size() + 2;
  std::size_t end = text.find('"', start);
  return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

// ASCII case folding, independent of the locale (setting names are ASCII).
char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Levenshtein distance of `a` and `b` ignoring ASCII case, in two rows kept in `rows` (so
// that comparing one name with every setting allocates once). Any distance above `bound`
// is reported as `bound + 1`. Only the band of cells within `bound` of the diagonal is
// computed: a way of editing that leaves it takes more than `bound` edits, so the cells
// outside count as `bound + 1`; and once every cell of a row's band exceeds `bound` no
// later row can come back under it, so the comparison stops there.
std::size_t edit_distance(const std::string& a, const std::string& b, std::size_t bound,
                          std::vector<std::size_t>& rows) {
  const std::size_t over = bound + 1;
  if (a.size() > b.size() + bound || b.size() > a.size() + bound)
    return over;
  rows.assign(2 * (b.size() + 1), over);
  std::size_t* previous = rows.data();
  std::size_t* row = previous + b.size() + 1;
  for (std::size_t j = 0; j <= b.size() && j <= bound; ++j)
    previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t from = i > bound ? i - bound : 1; // the band of row i: columns [from, to]
    std::size_t to = std::min(b.size(), i + bound);
    row[from - 1] = i <= bound ? i : over;
    std::size_t smallest = row[from - 1];
    for (std::size_t j = from; j <= to; ++j) {
      std::size_t change = previous[j - 1] + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, change, over});
      smallest = std::min(smallest, row[j]);
    }
    if (to < b.size())
      row[to + 1] = over; // read by the next row's band
    if (smallest > bound)
      return over;
    std::swap(previous, row);
  }
  return std::min(previous[b.size()], over);
}

const ACF_SETTING_INFO* setting_named(const std::string& name) {
  ACF_VARIABLE_TYPE_ENUM code = acf_user_name_to_variable_type(name.c_str());
  for (const ACF_SETTING_INFO& setting : acf_setting_infos())
    if (setting.code == static_cast<int>(code))
      return &setting;
  return nullptr;
}

std::vector<std::string> legal_value_hint(const MSG_RECORD& record) {
  const ACF_SETTING_INFO* setting = setting_named(quoted_after(record.text, "for attribute"));
  if (!setting)
    return {};
  return {setting->name + " takes " + morva_attr_value_phrase(*setting)};
}

std::vector<std::string> nearest_name_hint(const MSG_RECORD& record) {
  std::vector<std::string> names =
      morva_attr_nearest_settings(quoted_after(record.text, "Attribute name"), 3);
  if (names.empty())
    return {};
  std::string text = "did you mean ";
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return {text + "?"};
}

std::vector<std::string> section_hint(const MSG_RECORD& record) {
  std::string name = quoted_after(record.text, "for attribute");
  const ACF_SETTING_INFO* setting = setting_named(name);
  return {(setting ? setting->name : name) + " takes no sections; leave out -section_id"};
}

// The option word ("-to ") that stands right before byte `at` of `text`, or empty.
std::string option_before(const std::string& text, std::size_t at) {
  std::size_t end = text.find_last_not_of(" \t\r\n", at == 0 ? 0 : at - 1);
  if (at == 0 || end == std::string::npos)
    return std::string();
  std::size_t start = text.find_last_of(" \t\r\n", end);
  start = start == std::string::npos ? 0 : start + 1;
  if (text[start] != '-')
    return std::string();
  return text.substr(start, end + 1 - start) + " ";
}

// 271010 names the character that may not stand bare after an option ("value /"); the rest
// of the option's word, from the attribute text, is the value to quote.
std::vector<std::string> quoting_hint(const MSG_RECORD& record, const MORVA_ATTR_SITE& site) {
  const std::string key = "Unrecognizable value ";
  std::size_t at = record.text.find(key);
  if (at == std::string::npos)
    return {};
  std::size_t start = at + key.size();
  std::string value = record.text.substr(start, record.text.find(" --", start) - start);
  std::string option;
  const std::string& text = site.text;
  std::size_t in_text = value.empty() ? std::string::npos : text.find(value);
  if (in_text != std::string::npos) {
    std::size_t end = text.find_first_of(" \t\r\n;}", in_text);
    value = text.substr(in_text, end == std::string::npos ? end : end - in_text);
    option = option_before(text, in_text);
  }
  std::string quoted = "\"";
  for (char c : value)
    quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return {"write the value in quotes: " + option + quoted + "\""};
}

// The length of the longest token of `text`: a quoted string counts whole, any other run of
// non-blank characters as one word.
std::size_t longest_token(const std::string& text) {
  std::size_t longest = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        i += text[i] == '\\' ? 1 : 0;
      i = std::min(text.size(), i + 1);
    } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    }
    longest = std::max(longest, i - start);
  }
  return longest;
}

std::vector<std::string> token_limit_hint(const MORVA_ATTR_SITE& site) {
  if (site.text.size() <= MORVA_ATTR_MAX_TOKEN_BYTES ||
      longest_token(site.text) <= MORVA_ATTR_MAX_TOKEN_BYTES)
    return {};
  return {"one token (a word or a quoted value) may hold at most 262,144 bytes; this text "
          "holds a longer one"};
}

} // namespace

std::string morva_attr_value_phrase(const ACF_SETTING_INFO& setting) {
  if (setting.kind == "boolean")
    return "ON or OFF";
  if (setting.kind == "integer")
    return "an integer";
  if (setting.kind != "list")
    return "any text";
  std::string text;
  for (std::size_t i = 0; i < setting.values.size(); ++i)
    text += (i == 0 ? "" : ", ") + setting.values[i];
  return text;
}

std::vector<std::string> morva_attr_nearest_settings(const std::string& name, std::size_t limit) {
  if (name.empty())
    return {};
  std::size_t allowed = std::min<std::size_t>(3, std::max<std::size_t>(1, name.size() / 3));
  std::vector<std::pair<std::size_t, std::string>> near;
  std::vector<std::size_t> rows;
  for (const ACF_SETTING_INFO& setting : acf_setting_infos()) {
    std::size_t longer = std::max(setting.name.size(), name.size());
    std::size_t shorter = std::min(setting.name.size(), name.size());
    if (longer - shorter > allowed)
      continue;
    std::size_t distance = edit_distance(name, setting.name, allowed, rows);
    if (distance <= allowed)
      near.emplace_back(distance, setting.name);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < near.size() && i < limit; ++i)
    names.push_back(near[i].second);
  return names;
}

std::vector<std::string> morva_attr_hints(const MSG_RECORD& record, const MORVA_ATTR_SITE& site) {
  switch (record.id) {
  case 271000:
    return nearest_name_hint(record);
  case 271002:
    return legal_value_hint(record);
  case 271003:
    return section_hint(record);
  case 271004:
    return token_limit_hint(site);
  case 271010:
    return quoting_hint(record, site);
  default:
    return {};
  }
}
