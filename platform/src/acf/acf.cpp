// The settings-model queries, answered from the catalogue in force, and the choice of it.
#include "acf/acf.h"

#include "acf_catalogue.h"
#include "hdb/hdb_option.h"
#include "msg/msg_internal_error.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <unordered_map>

namespace {

// Every catalogue ever loaded stays alive, so texts handed out by an earlier catalogue
// (names, converted values) never dangle.
std::list<ACF_CATALOGUE>& loaded_catalogues() {
  // A list keeps its elements in place as it grows, so the pointers that default_catalogue() and
  // current_slot() hold into it stay good when later catalogues are added.
  static std::list<ACF_CATALOGUE> catalogues;
  return catalogues;
}

// Parses the built-in JSON on the first call, inside the initializer of a local static, so later
// calls just return the stored pointer. A fault there is reported as an internal error, since the
// text comes with the platform and not from a user.
const ACF_CATALOGUE& default_catalogue() {
  static const ACF_CATALOGUE* catalogue = [] {
    ACF_CATALOGUE parsed;
    std::string fault;
    if (!parsed.parse(acf_default_catalogue_json(), &fault))
      MSG_INTERNAL_ERROR::report(("default settings catalogue: " + fault).c_str(), "ACF", "acf.cpp",
                                 __LINE__);
    // Moving the catalogue keeps its lookups right, because its maps hold indexes into its vectors
    // and not addresses.
    loaded_catalogues().push_back(std::move(parsed));
    return &loaded_catalogues().back();
  }();
  return *catalogue;
}

// Returns the pointer itself by reference, so that loading and resetting can replace it. Null
// means that no catalogue has been chosen yet.
const ACF_CATALOGUE*& current_slot() {
  static const ACF_CATALOGUE* current = nullptr;
  return current;
}

// The queries below go through here. The default catalogue is put in force on first need, so a
// program that loads none still gets answers.
const ACF_CATALOGUE& current() {
  if (!current_slot())
    current_slot() = &default_catalogue();
  return *current_slot();
}

// The result is false in both cases, which lets a loader report and fail in one return statement.
// A null `error` drops the text.
bool report_fault(const std::string& name, const std::string& fault, std::string* error) {
  if (error)
    *error = "settings catalogue \"" + name + "\": " + fault;
  return false;
}

// Accepts one optional minus sign and then at least one digit: "-12" and "007" pass, while "",
// "-", "+5" and " 7" do not. The size of the number is not checked.
bool is_integer_text(const char* value) {
  if (*value == '-')
    ++value;
  if (!*value)
    return false;
  for (; *value; ++value)
    if (*value < '0' || *value > '9')
      return false;
  return true;
}

// The name of a code the catalogue does not define. Callers put the name straight into
// statements and texts, so it is never null; each text is made once and kept.
const char* uncatalogued_name(ACF_VARIABLE_TYPE_ENUM type) {
  static std::unordered_map<int, std::string> names;
  // The lookup makes an empty string for a new code, which is then filled once. References into an
  // unordered_map survive rehashing, so pointers given out earlier stay valid as names are added.
  std::string& name = names[type];
  if (name.empty())
    name = "ACF_VARIABLE_" + std::to_string(static_cast<int>(type));
  return name.c_str();
}

} // namespace

// A null name and a name the catalogue lacks give the same ACF_VARIABLE_TYPE_NONE. Obsolete names
// end there too, since parsing refuses one that is also a setting's name.
ACF_VARIABLE_TYPE_ENUM acf_user_name_to_variable_type(const char* name) {
  const ACF_VARIABLE* variable = name ? current().find_by_name(name) : nullptr;
  return variable ? static_cast<ACF_VARIABLE_TYPE_ENUM>(variable->code) : ACF_VARIABLE_TYPE_NONE;
}

// A code without a setting, say 7, yields "ACF_VARIABLE_7". That text does not convert back
// through acf_user_name_to_variable_type() unless the catalogue itself lists such a name.
const char* acf_get_variable_user_name(ACF_VARIABLE_TYPE_ENUM type) {
  const ACF_VARIABLE* variable = current().find_by_code(type);
  return variable ? variable->name.c_str() : uncatalogued_name(type);
}

bool acf_is_obsolete_assignment_name(const char* name) {
  return name && current().is_obsolete(name);
}

bool acf_test_file_category_target_type(ACF_VARIABLE_TYPE_ENUM type, int category,
                                        bool /*allow_hidden*/, bool /*allow_internal*/) {
  const ACF_VARIABLE* variable = current().find_by_code(type);
  if (!variable)
    return false;
  switch (category) {
  case ACF_FILE_CATEGORY_ENTITY:
    return variable->entity;
  case ACF_FILE_CATEGORY_SECTION:
    return variable->sections;
  default:
    return false;
  }
}

// Null means that there is nothing to convert, be it for a null value, an unknown code or a text
// that is not an old one. Otherwise the text belongs to the catalogue and must not be freed.
const char* acf_convert_old_value_to_new(ACF_VARIABLE_TYPE_ENUM type, const char* value,
                                         int /*family*/) {
  const ACF_VARIABLE* variable = value ? current().find_by_code(type) : nullptr;
  if (!variable)
    return nullptr;
  auto it = variable->old_values.find(acf_fold(value));
  return it == variable->old_values.end() ? nullptr : it->second.c_str();
}

// An unknown code makes the value illegal even where the text itself would suit some kind of
// setting.
bool HDB_OPTION::value_is_ok(ACF_VARIABLE_TYPE_ENUM type, const char* value) {
  const ACF_VARIABLE* variable = value ? current().find_by_code(type) : nullptr;
  if (!variable)
    return false;
  switch (variable->kind) {
  case ACF_VALUE_KIND::ANY:
    return true;
  case ACF_VALUE_KIND::BOOLEAN: {
    // Case does not matter, but "true", "1" and the like are refused.
    const std::string folded = acf_fold(value);
    return folded == "on" || folded == "off";
  }
  case ACF_VALUE_KIND::INTEGER:
    return is_integer_text(value);
  case ACF_VALUE_KIND::LIST:
    return variable->legal_values.count(acf_fold(value)) != 0;
  }
  return false;
}

const std::vector<ACF_SETTING_INFO>& acf_setting_infos() {
  return current().infos();
}

const std::vector<std::string>& acf_obsolete_names() {
  return current().obsolete_names();
}

// The text is parsed into a local catalogue first, so a faulty one leaves the catalogue in force
// untouched.
bool acf_load_catalogue_text(const std::string& text, std::string* error, const std::string& name) {
  ACF_CATALOGUE parsed;
  std::string fault;
  if (!parsed.parse(text, &fault))
    return report_fault(name, fault, error);
  default_catalogue(); // the default stays first and alive
  loaded_catalogues().push_back(std::move(parsed));
  current_slot() = &loaded_catalogues().back();
  return true;
}

bool acf_load_catalogue_file(const std::string& path, std::string* error) {
  std::error_code code;
  // The overload with an error code does not throw. A path that does not exist counts as no
  // directory here and fails at the open below.
  if (std::filesystem::is_directory(path, code))
    return report_fault(path, "is a directory", error);
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return report_fault(path, std::string("cannot open the file: ") + std::strerror(errno), error);
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad())
    return report_fault(path, "cannot read the file", error);
  return acf_load_catalogue_text(text.str(), error, path);
}

// Loaded catalogues remain in the list, so texts taken from them can still be used after the
// reset.
void acf_reset_default_catalogue() {
  current_slot() = &default_catalogue();
}
