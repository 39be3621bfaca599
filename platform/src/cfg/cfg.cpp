// Configuration switches held in one process-wide map.
#include "cfg/cfg.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace {

// Ordered with a transparent comparison, so that a look-up compares the caller's C text in
// place instead of building a string from it (the library asks for switches per attribute).
std::map<std::string, bool, std::less<>>& switches() {
  static std::map<std::string, bool, std::less<>> s;
  return s;
}

} // namespace

bool cfg_is_on(const char* name) {
  return cfg_is_on(name, false);
}

bool cfg_is_on(const char* name, bool default_value) {
  auto it = switches().find(std::string_view(name ? name : ""));
  return it == switches().end() ? default_value : it->second;
}

void cfg_set_switch(const char* name, bool on) {
  switches()[name ? name : ""] = on;
}

void cfg_clear_switches() {
  switches().clear();
}
