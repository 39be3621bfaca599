// The device-family table.
#include "dev/dev_family.h"

#include <strings.h>

namespace {
// Maps device families to their names and back by scanning one constant table. Both lookups return
// the first matching row, so a new family needs only a row here.
struct FAMILY_NAME {
  DEV_FAMILY_ENUM family;
  const char* name;
};
const FAMILY_NAME FAMILY_NAMES[] = {
    {DEV_FAMILY_KESTREL, "Kestrel"}, {DEV_FAMILY_KESTREL_II, "Kestrel II"},
    {DEV_FAMILY_OSPREY, "Osprey"},   {DEV_FAMILY_MERLIN, "Merlin"},
    {DEV_FAMILY_HARRIER, "Harrier"}, {DEV_FAMILY_DEFAULT, "Default"},
};
} // namespace

DEV_FAMILY_ENUM DEV_FAMILY_MANAGER::get_family_enum_by_string(const std::string& name) const {
  // Case is ignored but spacing is not: "kestrel ii" matches, "KestrelII" does not.
  for (const FAMILY_NAME& entry : FAMILY_NAMES)
    if (strcasecmp(entry.name, name.c_str()) == 0)
      return entry.family;
  return DEV_FAMILY_UNKNOWN;
}

const char* DEV_FAMILY_MANAGER::get_family_name(DEV_FAMILY_ENUM family) const {
  for (const FAMILY_NAME& entry : FAMILY_NAMES)
    if (entry.family == family)
      return entry.name;
  return "";
}
