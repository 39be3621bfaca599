// Counts the live registrations per component.
#include "mem/mem_initializer.h"

#include <map>
#include <string>

namespace {
// Keeps one counter per component name, raised by the constructor and lowered by the destructor; a
// null name counts as the empty one. The map is built on first use, so static objects may register
// in any order.
std::map<std::string, int>& counts() {
  static std::map<std::string, int> c;
  return c;
}
} // namespace

MEM_INITIALIZER::MEM_INITIALIZER(const char* component) : m_component(component) {
  ++counts()[m_component ? m_component : ""];
}

MEM_INITIALIZER::~MEM_INITIALIZER() {
  --counts()[m_component ? m_component : ""];
}

int MEM_INITIALIZER::registered_count(const char* component) {
  auto it = counts().find(component ? component : "");
  return it == counts().end() ? 0 : it->second;
}
