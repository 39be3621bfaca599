// A small front end: starts the library, interns names and posts catalogue messages
// to a listener, the way an HDL elaborator does.
#include "morva_system_export.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main() {
  MORVA_STRING_TABLE table;
  MORVA_INITIALIZER::initialize(&table);

  const char* name = table.find_string("counter", std::strlen("counter"));
  std::printf("interned \"%s\" once: %s\n", name,
              name == table.find_string("counter", 7) ? "yes" : "no");

  MSG_SCOPED_LISTENER listener(
      [](const MSG_RECORD& record) { std::printf("%s\n", msg_format_record(record).c_str()); });
  MSG_TEXT_LOCATION_SCHEMA where("examples/counter.v", 3, 15);
  std::unique_ptr<MSG_E> msg(MSG_MORVA::E::INVALID_ATTR_NAME("FAST_MODE"));
  msg->add_location(where.get_unmodified_source()->get_string(), &where, "", "FAST_MODE");
  msg->post();
  listener.reset(); // before the library stops

  MORVA_INITIALIZER::uninitialize();
  return 0;
}
