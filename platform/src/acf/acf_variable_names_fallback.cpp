// Fallback names of settings, used only while no settings catalogue is linked into the
// platform: the catalogue's own (strong) definitions replace these weak ones.
#include "acf/acf_variable_names.h"

#include <cstdlib>
#include <string>
#include <strings.h>
#include <unordered_map>

namespace {
const char FALLBACK_PREFIX[] = "ACF_VARIABLE_";
}

__attribute__((weak)) const char* acf_get_variable_user_name(ACF_VARIABLE_TYPE_ENUM type) {
  // The texts must outlive every caller, so each is made once and kept.
  static std::unordered_map<int, std::string> names;
  std::string& name = names[type];
  if (name.empty())
    name = FALLBACK_PREFIX + std::to_string(static_cast<int>(type));
  return name.c_str();
}

__attribute__((weak)) ACF_VARIABLE_TYPE_ENUM acf_user_name_to_variable_type(const char* name) {
  const std::size_t prefix = sizeof(FALLBACK_PREFIX) - 1;
  if (!name || strncasecmp(name, FALLBACK_PREFIX, prefix) != 0)
    return ACF_VARIABLE_TYPE_NONE;
  char* end = nullptr;
  long code = std::strtol(name + prefix, &end, 10);
  if (end == name + prefix || *end != '\0' || code <= 0 || code > 1000000)
    return ACF_VARIABLE_TYPE_NONE;
  return static_cast<ACF_VARIABLE_TYPE_ENUM>(code);
}
