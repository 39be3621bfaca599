// Hierarchy-database parameter settings stand-in.
#include "hdb/hdb_parameter.h"

#include "hdb/hdb_option.h"
#include "hdb/hdb_section.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Holds parameter settings in one table for the whole process, keyed by scope, name and search
// mode. Each entry owns an assignment and the option that points to it, and callers receive the
// option. A separate helper classifies value text and strips string quotes, without touching the
// table.
struct SETTING {
  std::unique_ptr<HDB_ASSIGNMENT> assignment;
  // Declared after the assignment so that it is destroyed first, before the object it points to.
  std::unique_ptr<HDB_OPTION> option;
};

using KEY = std::tuple<const HDB_INSTANCE_NAME*, std::string, int>;

// The local static is built on first use, so callers need not care about initialization order
// between source files.
std::map<KEY, SETTING>& settings() {
  static std::map<KEY, SETTING> table;
  return table;
}

bool is_decimal(const char* text) {
  if (!*text)
    return false;
  // The cast matters because isdigit is undefined for negative char values.
  for (; *text; ++text)
    if (!std::isdigit(static_cast<unsigned char>(*text)))
      return false;
  return true;
}

bool is_real(const char* text) {
  // With a leading sign skipped, any sign met in the loop has a character before it, so text[-1]
  // stays inside the string.
  if (*text == '+' || *text == '-')
    ++text;
  bool digits = false;
  bool point_or_exponent = false;
  for (; *text; ++text) {
    if (std::isdigit(static_cast<unsigned char>(*text)))
      digits = true;
    else if (*text == '.' || *text == 'e' || *text == 'E')
      point_or_exponent = true;
    else if ((*text == '+' || *text == '-') && (text[-1] == 'e' || text[-1] == 'E'))
      continue;
    else
      return false;
  }
  // Plain digits are not enough: "1e-3" and "1.5" pass, "15" does not.
  return digits && point_or_exponent;
}

} // namespace

// All three key parts must match exactly, with no fallback to a parent scope or another mode.
HDB_OPTION* HDB_PARAMETER::get_option(const HDB_INSTANCE_NAME* scope, const char* name,
                                      SEARCH_MODE mode) {
  if (!name)
    return nullptr;
  auto found = settings().find(KEY(scope, name, mode));
  return found == settings().end() ? nullptr : found->second.option.get();
}

void HDB_PARAMETER::get_parsed_value_and_type(const char* value, ACF_VARIABLE_TYPE_ENUM* type,
                                              std::string* parsed) {
  const std::string text = value ? value : "";
  int code = 532;
  std::string result = text;
  const std::size_t length = text.size();
  if (is_decimal(text.c_str())) {
    code = 530;
  } else if (length > 1 && (text[0] == '+' || text[0] == '-') && is_decimal(text.c_str() + 1)) {
    code = 531;
  } else if (is_real(text.c_str())) {
    code = 543;
  } else if (length == 3 && text[0] == '\'' && text[2] == '\'' && std::strchr("01xXzZ", text[1]) &&
             text[1]) {
    // The quotes stay in the parsed text, so '1' comes back as three characters.
    code = 542;
  } else if (length >= 2 && text.front() == '"' && text.back() == '"') {
    // The length test stops a lone quote from counting as both ends.
    result = text.substr(1, length - 2);
  }
  if (type)
    *type = static_cast<ACF_VARIABLE_TYPE_ENUM>(code);
  if (parsed)
    *parsed = result;
}

HDB_OPTION* HDB_PARAMETER::add_parameter(const HDB_INSTANCE_NAME* scope, const std::string& name,
                                         SEARCH_MODE mode, const std::string& value,
                                         ACF_VARIABLE_TYPE_ENUM type,
                                         const std::string& target_path, const std::string& origin,
                                         unsigned flags) {
  SETTING& setting = settings()[KEY(scope, name, mode)];
  // The old option goes before the assignment it points to is replaced, so option pointers
  // returned earlier for this key become invalid.
  setting.option.reset();
  setting.assignment = std::make_unique<HDB_ASSIGNMENT>(ACF_SECTION_TYPE_NONE, type, value, origin);
  setting.assignment->set_target(nullptr, target_path);
  // Turns the mask into flag numbers: flags of 5 sets flags 0 and 2.
  for (int flag = 0; flag < 32; ++flag)
    if ((flags >> flag) & 1u)
      setting.assignment->set_flag(flag, nullptr);
  setting.option = std::make_unique<HDB_OPTION>(type, value, setting.assignment.get());
  return setting.option.get();
}

// Invalidates every option pointer handed out so far.
void HDB_PARAMETER::clear_parameters() {
  settings().clear();
}
