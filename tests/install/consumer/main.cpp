// Interns a name and posts a catalogue message to a listener, through the chief header.
#include <morva_system_export.h>

#include <cstdio>
#include <memory>

int main() {
  MORVA_STRING_TABLE table;
  MORVA_INITIALIZER::initialize(&table);
  const char* a = table.find_string("top", 3);
  const char* b = table.find_string("top", 3);

  int heard = 0;
  MSG_SCOPED_LISTENER listener([&](const MSG_RECORD& record) {
    if (record.id == 271006)
      ++heard;
  });
  std::unique_ptr<MSG_E> msg(MSG_MORVA::E::INCOMPLETE_PT2PT());
  msg->post();
  listener.reset(); // before the library stops
  MORVA_INITIALIZER::uninitialize();

  bool ok = a == b && heard == 1;
  std::printf("consumer %s\n", ok ? "ok" : "failed");
  return ok ? 0 : 1;
}
