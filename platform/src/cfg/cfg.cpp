// Configuration switches held in one process-wide map.
#include "cfg/cfg.h"

#include <map>
#include <string>

namespace {
// Created on first use, so it is ready even for callers that run during static initialization.
std::map<std::string, bool>& switches() {
  static std::map<std::string, bool> s;
  return s;
}
} // namespace

bool cfg_is_on(const char* name) {
  return cfg_is_on(name, false);
}

// A switch set to off returns false even when the default is true. Null names the same switch as
// "".
bool cfg_is_on(const char* name, bool default_value) {
  auto it = switches().find(name ? name : "");
  return it == switches().end() ? default_value : it->second;
}

void cfg_set_switch(const char* name, bool on) {
  switches()[name ? name : ""] = on;
}

void cfg_clear_switches() {
  switches().clear();
}
