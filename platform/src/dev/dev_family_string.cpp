// User texts of device families.
#include "dev/dev_family_string.h"

const char* dstr_get_user_string(DEV_FAMILY_ENUM family) {
  return DEV_FAMILY_MANAGER().get_family_name(family);
}
