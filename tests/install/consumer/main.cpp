// Uses the installed library through its chief header and calls only the library's own
// entry points: the platform library it needs must be found through the library itself.
#include <morva_system_export.h>

#include <cstdio>
#include <memory>

int main() {
  MORVA_STRING_TABLE table;
  MORVA_INITIALIZER::initialize(&table);
  const char* a = table.find_string("top", 3);
  const char* b = table.find_string("top", 3);
  bool folded = stl_ascii_stricmp("TOP", a) == 0;
  bool settings_file = is_ksf_file("project.ksf") && !is_ksf_file("top.v");
  std::unique_ptr<MSG_E> msg(MSG_MORVA::E::INCOMPLETE_PT2PT());
  MORVA_INITIALIZER::uninitialize();

  bool ok = a == b && folded && settings_file && msg != nullptr;
  std::printf("consumer %s\n", ok ? "ok" : "failed");
  return ok ? 0 : 1;
}
